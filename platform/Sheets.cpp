#include "platform/Sheets.h"

#include <cstdlib>
#include <sstream>

#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/UrlOpener.h"

namespace Platform {
namespace {

bool fromRelease6() { return std::atoi(systemVersion().c_str()) >= 6; }

}  // namespace

bool hasStoreProductSheet() { return fromRelease6(); }

void presentStoreProductSheet(const std::string& itemId, const std::string& webPage) {
  logLine("store product sheet for " + itemId);
  if (desktopHandoff()) openUrl(webPage);
}

bool hasShareSheet() { return fromRelease6(); }

void presentShareSheet(const std::string& text, const std::string& url, const std::optional<PopoverAnchor>& anchor) {
  std::ostringstream line;
  line << "share \"" << text << "\" " << url;
  if (anchor) line << " in a popover at " << anchor->x << "," << anchor->y << " " << anchor->width << "x" << anchor->height;
  logLine(line.str());
}

}  // namespace Platform
