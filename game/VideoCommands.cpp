/*
 * Turns script lines into actions on the video player, the full-screen movie and the web video
 * page. As with any check and run pair here, the run functions cut the text at fixed offsets and
 * so depend on the check having accepted it.
 */
#include "game/VideoCommands.h"

#include <cstdlib>
#include <string>

#include "game/ads/VideoPlayer.h"
#include "game/media/MovieMgr.h"
#include "game/media/VideoSeams.h"
#include "qvframework/app/linux/Script.h"

namespace {

constexpr const char* kPlay = "play ";

// Twenty digits are enough for the largest unsigned 64-bit number, 18446744073709551615. Signs,
// blanks and an empty text are refused.
bool isVideoId(const std::string& text) {
  return !text.empty() && text.size() <= 20 && text.find_first_not_of("0123456789") == std::string::npos;
}

bool check(const std::string& rest, std::string& error) {
  if (rest == "close" || rest == "tap") return true;
  if (rest.rfind(kPlay, 0) == 0 && isVideoId(rest.substr(5))) return true;
  error = "'video " + rest + "' does not fit: video play ID|close|tap";
  return false;
}

void run(const std::string& rest) {
  VideoPlayer* player = VideoPlayer::instance();
  if (rest == "tap") {
    if (MovieMgr* movies = MovieMgr::shared()) movies->dismiss();
  } else if (rest == "close") {
    if (VideoPlayerView* view = player->videoView()) view->closeButtonClicked();
  } else {
    // The 5 is the length of kPlay: "play 123" leaves "123". Parsed unsigned and then cast, an id
    // above the signed range turns negative.
    player->playVideo(static_cast<int64_t>(std::strtoull(rest.c_str() + 5, nullptr, 10)));
  }
}

constexpr const char* kCallback = "callback ";

// "web callback playing|ended|failed": what the web video page would report.
bool checkWeb(const std::string& rest, std::string& error) {
  // The 9 is the length of kCallback; without that prefix the text becomes empty and matches no
  // report.
  const std::string what = rest.rfind(kCallback, 0) == 0 ? rest.substr(9) : "";
  if (what == "playing" || what == "ended" || what == "failed") return true;
  error = "'web " + rest + "' does not fit: web callback playing|ended|failed";
  return false;
}

void runWeb(const std::string& rest) { YouTubeProxy::instance()->pageCallback(rest.substr(9)); }

}  // namespace

void installVideoCommands() {
  QvF::Linux::installGameCommand("video", {check, run});
  QvF::Linux::installGameCommand("web", {checkWeb, runWeb});
}
