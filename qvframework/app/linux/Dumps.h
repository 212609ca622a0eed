#pragma once

#include <cstdio>

class Preferences;

// What the krel2 program prints after a run when asked (--dump-prefs, --dump-notifications).
namespace QvF {
namespace Linux {

// Every preference the platform store holds or the cache has (the cache's value wins, as the
// next save would write it), sorted by key, one a line: key, kind, value (strings quoted).
void printPreferences(std::FILE* out, Preferences* cache);
// The icon's badge number, then every scheduled local notification by fire date, one a line:
// the fire date in UTC, the kind (the key of its user info), the badge number and the text.
void printNotificationSchedule(std::FILE* out);

}  // namespace Linux
}  // namespace QvF
