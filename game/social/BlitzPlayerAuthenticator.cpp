/*
 * Judges the stored Blitz identity by the kind in front of its first colon; the name behind it is
 * not examined.
 */
#include "game/social/BlitzPlayerAuthenticator.h"

#include <string>

#include "game/prefs/PreferenceKeys.h"
#include "game/social/SocialNetworkObservers.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvString.h"

bool BlitzPlayerAuthenticator::hasValidIdentity() {
  Preferences* prefs = Preferences::sharedInstance;
  QvString* stored = prefs ? prefs->getString(PREFS_BLITZ_AUTH_KEY) : nullptr;
  if (!stored) return false;
  const std::string text = stored->toStdString();
  const size_t colon = text.find(':');
  // Text without a colon or with nothing before it has no kind: "3:abc" passes as a nickname,
  // ":abc" does not.
  if (colon == std::string::npos || colon == 0) return false;
  const std::string kind = text.substr(0, colon);
  if (kind == std::to_string(kNickname)) return true;
  if (kind == std::to_string(kFacebook)) return FacebookNetworkManager::instance()->isLoggedIn();
  return false;
}
