#pragma once

#include <functional>
#include <string>

// A banner's link comes from the feeder, so only the web and the store leave the game: http and
// https addresses and store links ("lk:app:<id>"). Anything else (files, scripts, unknown
// schemes) is traced as refused and dropped.
// A link inside the game ("lk:cartoons", "lk:blueshop", ...): "lk:" but not a store link.
bool isGameLink(const std::string& link);
bool isOpenableBannerLink(const std::string& link);
// Opens an openable link through the platform's URL opener; traces and drops the rest. `where`
// names the element for the trace. True when something was opened.
bool openBannerLink(const std::string& link, const std::string& where);
// A press on a banner: a link inside the game goes to the screen's own handler, any other to
// openBannerLink.
void followBannerLink(const std::string& link, const std::string& where,
                      const std::function<void(const std::string&)>& inGame);
