#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Our stand-ins for the system's sheets over the game: the store's product sheet and the share
// sheet. Both exist from system release 6.0. Each presentation is logged on standard error;
// with the desktop hand-off on (UrlOpener.h) the product sheet opens the product's web page.
namespace Platform {

bool hasStoreProductSheet();
void presentStoreProductSheet(const std::string& itemId, const std::string& webPage);

bool hasShareSheet();
// A popover's anchor, in points of the screen.
struct PopoverAnchor {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;
};
// The sheet's activities here: mail, or cancel.
constexpr int32_t kShareCancelButton = 0, kShareMailButton = 1;
// Shares the text and the address; on a tablet the sheet sits in a popover at anchor. The sheet
// is an alert (Alerts.h: a message box in a window, else the next queued answer) offering the
// activities above; true when the player chose to send by mail.
bool presentShareSheet(const std::string& text, const std::string& url, const std::optional<PopoverAnchor>& anchor);
// The next sheet's answer for runs without a window: send, or cancel.
void queueShareAnswer(bool send);

}  // namespace Platform
