// The game service's achievement reports, as the stand-in keeps them: the best percent per
// achievement in one file beside the keychain, so that it outlives the game's data as a service
// account does.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>

#include "game/media/SeamLog.h"
#include "game/social/SocialSeams.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/SavedFile.h"
#include "qvframework/core/RoadTrace.h"

namespace {

bool signedIn = false;
int32_t scorerTypeValue = 0, scorerStateValue = 0;

Platform::SavedFile reportsFile() {
  return Platform::SavedFile(Platform::joinPath(Platform::keychainDirectory(), "achievement-reports"),
                             "achievement reports", 0600, "the game service keeps this run's reports only");
}

// One line per achievement: "ID PERCENT". Lines that do not read so are skipped; the next
// write leaves them out.
std::map<std::string, double> readReports() {
  std::map<std::string, double> best;
  const Platform::SavedFile::Contents contents = reportsFile().read();
  if (contents.status != Platform::SavedFile::Status::Read) return best;
  std::istringstream lines(contents.bytes);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string id;
    double percent = 0;
    if (fields >> id >> percent && std::isfinite(percent)) best[id] = std::clamp(percent, 0.0, 100.0);
  }
  return best;
}

void writeReports(const std::map<std::string, double>& best) {
  std::string bytes;
  char number[32];
  for (const auto& [id, percent] : best) {
    std::snprintf(number, sizeof(number), "%.17g", percent);
    bytes += id + " " + number + "\n";
  }
  reportsFile().write(bytes);
}

}  // namespace

bool GameCenterBridge::isLoggedIn() { return signedIn; }

void GameCenterBridge::setSignedIn(bool value) { signedIn = value; }

void GameCenterBridge::init() {
  SeamLog::record("GameCenterBridge", "init");
  scorerTypeValue = 1;
  scorerStateValue = 4;
}

void GameCenterBridge::reportScore(int64_t score, const std::string& leaderboardId) {
  if (!signedIn || leaderboardId.empty()) return;
  RoadTrace::line("scorer score " + leaderboardId + " " + std::to_string(score));
}

int32_t GameCenterBridge::scorerType() { return scorerTypeValue; }

int32_t GameCenterBridge::scorerState() { return scorerStateValue; }

bool GameCenterBridge::reportAchievement(const std::string& platformId, double percent) {
  if (!signedIn || platformId.empty() || platformId.find_first_of(" \t\r\n") != std::string::npos) return false;
  std::map<std::string, double> best = readReports();
  const auto found = best.find(platformId);
  const double cached = found != best.end() ? found->second : 0.0;
  const double now = std::max(cached, std::isfinite(percent) ? std::min(percent, 100.0) : 0.0);
  // Callers repeat their reports (a levitation reports every frame once done): only news is written.
  if (found == best.end() || now != cached) {
    best[platformId] = now;
    writeReports(best);
  }
  return cached < 100.0 && now >= 100.0;
}
