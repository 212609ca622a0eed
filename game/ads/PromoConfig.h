#pragma once

#include <cstdint>
#include <functional>
#include <string>

class QvString;

// The sibling product's promotion: its release date and store id (none in this edition, so its
// texts take the branch of a past release), the player's contact and order state, and the share
// sheet its popups use.
class PromoConfig {
 public:
  static constexpr int32_t kContactEmail = 0;
  static constexpr int32_t kContactPhone = 1;

  static PromoConfig* instance();

  // The sibling product's store id; null in this edition.
  QvString* getAppId() const { return appId_; }
  bool hasOrder() const { return getOrderId() != 0; }
  int32_t getOrderId() const;
  // An e-mail address stored as typed, a phone number as its digits and "+"; an empty text or
  // another kind stores nothing. Not saved at once.
  void storeContact(int32_t kind, const QvString* text);
  // "In N days", "Tomorrow", "Today", or "Out now!" once the release date has passed.
  QvString* getReleaseBadgeText() const;
  QvString* getShareTextReleased() const;
  // The days to the release, at least one.
  QvString* getShareTextDays() const;
  // The promotion is never loaded from anywhere in this edition: both return at once.
  void fetchDataFromServer() {}
  void flushDataToServer() {}
  // The platform's share sheet for text (on a tablet in a popover at the pixel position); done
  // hears the activity once the player completed a share. Nothing without a share sheet.
  void shareText(float x, float y, const QvString* text, const std::function<void(const std::string& activity)>& done);

  // Tests: a release date, in seconds since 1970 (none in this edition).
  void setReleaseDate(double seconds) { releaseDate_ = seconds; }

  int32_t getState() const { return 0; }
  bool isSiblingReleased() const { return false; }
  bool isFallShown() const { return false; }

 private:
  bool active_ = false;
  double releaseDate_ = 0;  // seconds since 1970; 0: none
  QvString* appId_ = nullptr;
};

// The contact entry's alert (tag 1 e-mail, 2 phone): which texts may be confirmed, the phone
// field formatted as it is typed ("+C (AAA) BBB-DDDD"), and the confirmed contact stored.
class UIAlertViewDelegateImpl {
 public:
  static constexpr int32_t kEmailTag = 1;
  static constexpr int32_t kPhoneTag = 2;

  // submitted: the popup that opened the alert marks itself submitted and closes.
  explicit UIAlertViewDelegateImpl(std::function<void()> submitted) : submitted_(std::move(submitted)) {}

  // Whether OK may be pressed for the field's text.
  static bool alertViewShouldEnableFirstOtherButton(int32_t tag, const std::string& text);
  // Button 0 cancels (nothing happens); another stores the text as the tag's contact and closes
  // the popup.
  void alertViewDidDismissWithButtonIndex(int32_t tag, int32_t buttonIndex, const std::string& text);
  // A change of the phone field: the characters at [start, start + length) replaced by
  // replacement. True lets the field change itself; false refuses it, and field may then hold
  // the whole new text.
  static bool textFieldShouldChangeCharactersInRange(std::string& field, std::size_t start, std::size_t length,
                                                     const std::string& replacement);
  // The decimal digits of text, in order.
  static std::string formatNumber(const std::string& text);

 private:
  std::function<void()> submitted_;
};
