/*
 * Supplies the texts of a release countdown, opens the share sheet, and takes an e-mail address or
 * phone number from an alert into the preferences. For a contact, changes to the field are
 * filtered and formatted, a check on the text decides whether the button is enabled, and the
 * dismissal stores the text through PromoConfig. The release date is compared with the clock at
 * each call, so the countdown texts change with time.
 */
#include "game/ads/PromoConfig.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "game/prefs/PreferenceKeys.h"
#include "game/resources/GameStrings.h"
#include "platform/Sheets.h"
#include "qvframework/core/DeviceInfo.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvClock.h"
#include "qvframework/core/QvString.h"

namespace {

// Seconds to the release; negative once it has passed (always, without a release date).
double secondsToRelease(double releaseDate) { return releaseDate - QvF::Clock::now(); }

// The game string itself is the format, so the entry must take one int; hence the cast.
QvString* withDays(int32_t entry, int64_t days) {
  return QvString::stringWithFormat(gameString(entry), static_cast<int>(days));
}

// Empty parts are kept, so there is one part more than there are separators: "a@" gives "a" and
// "", and an empty text gives one empty part.
std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts(1);
  for (char c : text) {
    if (c == separator) {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  return parts;
}

}  // namespace

PromoConfig* PromoConfig::instance() {
  static PromoConfig* config = new PromoConfig();
  return config;
}

int32_t PromoConfig::getOrderId() const {
  Preferences* prefs = Preferences::sharedInstance;
  return prefs ? prefs->getInt(PREFS_PROMO_ORDER_ID) : 0;
}

void PromoConfig::storeContact(int32_t kind, const QvString* text) {
  Preferences* prefs = Preferences::sharedInstance;
  if (!prefs || !text) return;
  const std::string typed = text->toStdString();
  if (typed.empty()) return;
  if (kind == kContactEmail) {
    prefs->setString(QvString::createWithStdString(typed), PREFS_PROMO_NOTIFY_EMAIL, false);
  } else if (kind == kContactPhone) {
    // The punctuation of the formatted field is dropped here: "+1 (234) 567-8901" is stored as
    // "+12345678901".
    std::string kept;
    for (char c : typed) {
      if ((c >= '0' && c <= '9') || c == '+') kept += c;
    }
    prefs->setString(QvString::createWithStdString(kept), PREFS_PROMO_NOTIFY_PHONE, false);
  }
}

QvString* PromoConfig::getReleaseBadgeText() const {
  const double left = secondsToRelease(releaseDate_);
  if (left < 0) return gameString(458);
  // Whole days, cut towards zero: 90000 seconds left are 1.04 days and count as 1, while anything
  // under 86400 counts as 0.
  const int64_t days = static_cast<int64_t>(std::trunc(left / 86400));
  if (days == 0) return gameString(457);
  if (days == 1) return gameString(456);
  return withDays(455, days);
}

QvString* PromoConfig::getShareTextReleased() const { return gameString(483); }

QvString* PromoConfig::getShareTextDays() const {
  // The count is held at 1 or more, so ten hours before the release, or after it, the text still
  // gets 1.
  return withDays(484, std::max<int64_t>(1, static_cast<int64_t>(std::trunc(secondsToRelease(releaseDate_) / 86400))));
}

void PromoConfig::shareText(float x, float y, const QvString* text, const std::function<void(const std::string&)>& done) {
  if (!Platform::hasShareSheet()) return;
  std::optional<Platform::PopoverAnchor> anchor;
  if (QvNative::isIPad()) {
    // The position in points of the screen (a tablet's unit is 52 points' pixels).
    const float pointScale = QvNative::getScreenUnitPixels() / 52;
    // With 104 pixels to the unit the scale is 2, so an x of 300 becomes 150 points.
    anchor = Platform::PopoverAnchor{x / pointScale, y / pointScale, 100, 200};
  }
  const std::string shared = text ? text->toStdString() : std::string();
  if (Platform::presentShareSheet(shared, "", anchor) && done) done("mail");
}

bool UIAlertViewDelegateImpl::alertViewShouldEnableFirstOtherButton(int32_t tag, const std::string& text) {
  if (tag == kEmailTag) {
    const std::vector<std::string> atParts = split(text, '@');
    if (atParts.size() != 2 || atParts[0].empty()) return false;
    const std::vector<std::string> domain = split(atParts[1], '.');
    return domain.size() == 2 && !domain[0].empty() && !domain[1].empty();
  }
  if (tag == kPhoneTag) {
    // Ten digits of the number plus one to three of the country code, the same split that the
    // field's formatting uses.
    const std::size_t digits = formatNumber(text).size();
    return digits >= 11 && digits <= 13;
  }
  return true;
}

void UIAlertViewDelegateImpl::alertViewDidDismissWithButtonIndex(int32_t tag, int32_t buttonIndex, const std::string& text) {
  // Button 0 leaves without storing anything or calling the submit callback.
  if (buttonIndex == 0) return;
  QvString* typed = QvString::createWithStdString(text);
  if (tag == kEmailTag) PromoConfig::instance()->storeContact(PromoConfig::kContactEmail, typed);
  if (tag == kPhoneTag) PromoConfig::instance()->storeContact(PromoConfig::kContactPhone, typed);
  if (submitted_) submitted_();
}

// The formatted text is written into the field here, so the answer is false to keep the caller
// from applying the change again; only a deletion is left to the caller.
bool UIAlertViewDelegateImpl::textFieldShouldChangeCharactersInRange(std::string& field, std::size_t start, std::size_t length,
                                                                     const std::string& replacement) {
  if (replacement.find_first_not_of("0123456789+()- ") != std::string::npos) return false;
  // A deletion goes through as it is; the next digit typed formats the whole field again.
  if (replacement.empty()) return true;
  // The range is clamped to the field, because substr throws when its start lies beyond the end.
  start = std::min(start, field.size());
  const std::string changed = field.substr(0, start) + replacement + field.substr(std::min(field.size(), start + length));
  const std::string digits = formatNumber(changed);
  const std::size_t n = digits.size();
  // The country code's length: 1 for up to 11 digits, 2 for 12, and 3 from 13 on.
  const std::size_t country = n <= 11 ? 1 : n <= 13 ? n - 10 : 3;
  std::string formatted = "+" + digits;
  // Each separator goes in as soon as the group before it is full, and the later positions count
  // the ones already inserted. One digit gives "+1 (", four give "+1 (234) ", and eleven give "+1
  // (234) 567-8901".
  if (country < formatted.size()) formatted.insert(country + 1, " (");
  if (country + 5 < formatted.size()) formatted.insert(country + 6, ") ");
  if (country + 10 < formatted.size()) formatted.insert(country + 11, "-");
  // Fourteen digits would not fit: the field keeps its text.
  if (formatted.size() < 20) field = formatted;
  return false;
}

// The plus is dropped as well, so the result's size is the digit count that the checks and the
// formatting rely on.
std::string UIAlertViewDelegateImpl::formatNumber(const std::string& text) {
  std::string digits;
  for (char c : text) {
    if (c >= '0' && c <= '9') digits += c;
  }
  return digits;
}
