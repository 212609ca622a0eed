/*
 * Gates both sheets on the system's major release and imitates them with log lines, an alert and,
 * for the product page, the address opener. A queued share answer travels as a button number in
 * the alert queue, which presentShareSheet reads back through presentAlert.
 */
#include "platform/Sheets.h"

#include <cstdlib>
#include <sstream>

#include "platform/Alerts.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/UrlOpener.h"

namespace Platform {
namespace {

// atoi stops at the first non-digit, so "6.1.3" gives 6 and "10.0" gives 10; compared as text,
// "10" would sort before "6".
bool fromRelease6() { return std::atoi(systemVersion().c_str()) >= 6; }

}  // namespace

bool hasStoreProductSheet() { return fromRelease6(); }

void presentStoreProductSheet(const std::string& itemId, const std::string& webPage) {
  logLine("store product sheet for " + itemId);
  if (desktopHandoff()) openUrl(webPage);
}

bool hasShareSheet() { return fromRelease6(); }

bool presentShareSheet(const std::string& text, const std::string& url, const std::optional<PopoverAnchor>& anchor) {
  std::ostringstream line;
  line << "share \"" << text << "\" " << url;
  if (anchor) line << " in a popover at " << anchor->x << "," << anchor->y << " " << anchor->width << "x" << anchor->height;
  logLine(line.str());
  Alert sheet;
  sheet.title = "Share";
  sheet.message = text + "\n" + url;
  // The order must match the button constants: Cancel at 0, Mail at 1.
  sheet.buttons = {"Cancel", "Mail"};
  return presentAlert(sheet).button == kShareMailButton;
}

void queueShareAnswer(bool send) { queueAlertAnswer(std::to_string(send ? kShareMailButton : kShareCancelButton)); }

}  // namespace Platform
