#pragma once

#include <cstdint>

#include "qvframework/core/AlertPresenter.h"
#include "qvframework/core/QvArray.h"

class QvString;

// The operating system's user-facing services for the engine and the game: alerts, opening
// addresses and the store, the share sheet, notifications, the application's version and
// caches, the push-campaign gift tags and the maker's other installed products. Main thread.
namespace QvNative {
namespace ApplicationFunctionality {

// An alert with one "OK" button and no delegate.
void showPopup(QvString* title, QvString* text);
// An alert with a plain text field and an "OK" button; the text goes to the delegate.
void showTextInput(QvString* title, QvString* text, SystemPopupDelegate* delegate);
void showTextInputWithHint(QvString* title, QvString* text, QvString* hint, SystemPopupDelegate* delegate);

// "lk:app:" followed by a store identifier opens the store's product sheet (always true); web
// addresses of the social networks open in their own applications when those are installed;
// anything else goes to the system. Whether it was opened.
bool openUrl(QvString* url);
// The store's product sheet for the identifier, or its web page where the system has no sheet.
// False for a null identifier.
bool openAppStoreProduct(QvString* itemId);
bool isShareSheetAvailable();
// Shares the text and the address; on a tablet from a popover anchored at the rectangle given
// in design units. Sent by mail, a new message holding both is opened; true when it was sent.
bool showShareSheet(QvString* text, QvString* url, float x, float y, float width, float height);

// Schedules one reminder: the text, badge number 1, fired delaySeconds from now; its user info
// holds one entry whose key is the kind in decimal (the only way the kind is told apart).
void scheduleLocalNotification(int32_t kind, QvString* text, int32_t delaySeconds, bool withSound);
// Cancels every scheduled notification of the kind.
void cancelLocalNotifications(int32_t kind);
// Told when the player switches notifications on or off; nothing to do on this platform.
inline void localNotificationHook(bool) {}

// Receives the device's push token once the system registered the device.
class PushesDelegate {
 public:
  virtual ~PushesDelegate() = default;
  virtual void setPushToken(QvString* token) = 0;
};

// The kind of local notification that opened the application (0: none).
int32_t getPendingLocalNotification(bool clear);
void clearPendingLocalNotification();
void setPendingLocalNotification(int32_t kind);

// The bundle's short version; with withBuild followed by " (build)" unless the build is empty
// or "Unversioned directory".
QvString* getAppVersion(bool withBuild);
// The pieces of the push-campaign service's "gift" tag as last received (never null). Each call
// also asks the service again; the answer replaces the pieces on the main thread and resets the
// tag on the service.
QvArray<QvString>* getGiftTags();
// Of the candidates (null or empty: the maker's own list), those installed on the device: an
// installed product that left a pasteboard with a string gives "identifier:string".
QvArray<QvString>* getInstalledSiblingApps(QvArray<QvString>* candidates);
// The same entries as "identifier=value" ("identifier=" without a value).
QvArray<QvString>* getInstalledSiblingAppsString(QvArray<QvString>* candidates);
// The user caches directory followed by "/".
QvString* getCachesDirectory();
QvString* getCachesPath(QvString* name);
void registerForRemoteNotifications();

// Hooks for other platforms; nothing to do here.
template <class T>
T menuHook(T x) {
  return x;
}
template <class T>
T beginSocialPosts(T x) {
  return x;
}
template <class T, class... Rest>
T addSocialPost(T imageUrl, Rest...) {
  return imageUrl;
}
template <class T>
T endSocialPosts(T x) {
  return x;
}
inline QvString* bannerStringHook(QvString* s) { return s; }

}  // namespace ApplicationFunctionality
}  // namespace QvNative
