/*
 * Passes banner configurations on to a callable, and holds the function that copies a
 * configuration's video-ad link, with the device's advertising identifier filled in, into the
 * preferences.
 */
#include "game/ads/Krel2BannerSystemListener.h"

#include <string>
#include <utility>

#include "game/prefs/PreferenceKeys.h"
#include "qvframework/core/DeviceInfo.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/XmlDom.h"

Krel2BannerSystemListener::Krel2BannerSystemListener(Callable callable) : callable_(std::move(callable)) {
  type = kType;
  location = kLocation;
}

void Krel2BannerSystemListener::applyConfig(XMLNode* configRoot) {
  if (callable_) callable_(configRoot);
}

void storeVastTag(XMLNode* configRoot) {
  XMLNode* link = configRoot ? configRoot->findChild(U"bms_game_parameter_admarvel_vast_link"_qs, false) : nullptr;
  Preferences* prefs = Preferences::sharedInstance;
  if (!link || !prefs) return;
  std::string tag = link->text ? link->text->toStdString() : std::string();
  QvString* advertising = QvNative::getAdvertisingIdentifier();
  // Without an identifier the placeholder is replaced by nothing, and the rest of the link is
  // stored as it is.
  const std::string id = advertising ? advertising->toStdString() : std::string();
  static const std::string kPlaceholder = "[advertising_id]";
  // Past each replacement: an identifier holding the placeholder is not filled again.
  for (std::size_t at = tag.find(kPlaceholder); at != std::string::npos; at = tag.find(kPlaceholder, at + id.size())) {
    // With the identifier "X1", "a=[advertising_id]&b" becomes "a=X1&b" and the next search starts
    // at index 4.
    tag.replace(at, kPlaceholder.size(), id);
  }
  prefs->setString(QvString::createWithStdString(tag), PLAYER_VAST_TAG, false);
}
