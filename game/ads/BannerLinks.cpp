/*
 * Sorts a banner's link into one that stays in the game, one that may be opened outside, or one
 * that is refused. followBannerLink makes the first split and passes the rest to openBannerLink,
 * which checks the link before it reaches the platform's opener and traces either outcome. A link
 * inside the game is not traced here, and it is dropped when the screen gave no handler.
 */
#include "game/ads/BannerLinks.h"

#include <algorithm>

#include "qvframework/app/ApplicationFunctionality.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/RoadTrace.h"
#include "qvframework/core/TextEncoding.h"

namespace {

bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

bool isGameLink(const std::string& link) { return startsWith(link, "lk:") && !startsWith(link, "lk:app:"); }

bool isOpenableBannerLink(const std::string& link) {
  // Spaces and control characters have no place in an address; an opener might split on them.
  const bool plain = std::none_of(link.begin(), link.end(), [](unsigned char c) { return c <= ' ' || c == 0x7f; });
  if (!plain) return false;
  // The prefix "lk:app:" is seven characters long, so a longer link holds at least one character
  // of id, and the bare prefix is refused.
  if (startsWith(link, "lk:app:")) return link.size() > 7;
  return isWebAddress(link);
}

bool openBannerLink(const std::string& link, const std::string& where) {
  if (!isOpenableBannerLink(link)) {
    // The trace keeps one line per event whatever the link holds.
    std::string shown = link;
    std::replace_if(shown.begin(), shown.end(), [](unsigned char c) { return c < ' ' || c == 0x7f; }, '?');
    RoadTrace::line("banner link refused " + where + " " + shown);
    return false;
  }
  RoadTrace::line("banner link opened " + where + " " + link);
  return QvNative::ApplicationFunctionality::openUrl(QvString::createWithStdString(link));
}

void followBannerLink(const std::string& link, const std::string& where,
                      const std::function<void(const std::string&)>& inGame) {
  if (isGameLink(link)) {
    if (inGame) inGame(link);
  } else {
    openBannerLink(link, where);
  }
}
