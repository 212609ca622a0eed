#pragma once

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
// Shares the text and the address; on a tablet the sheet sits in a popover at anchor.
void presentShareSheet(const std::string& text, const std::string& url, const std::optional<PopoverAnchor>& anchor);

}  // namespace Platform
