#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// The one home of the run's trace (--trace): what the host hands the engine and what the game
// does on its way, one line each, so scripts and people can follow a run. Every kind of line has
// its function here; the formats are listed in the README. Lines are made only while someone
// reads them: a stream is set or a watcher listens (a script's `until trace`).
namespace RoadTrace {

void setStream(std::FILE* stream);
bool isOn();
// Writes one line (without its newline) to the stream and to every watcher.
void line(const std::string& text);

using Watcher = std::function<void(const std::string&)>;
// Returns an id for unwatch.
int32_t watch(Watcher watcher);
void unwatch(int32_t id);

// "screen FROM -> TO TRANSITION music kept|stopped"; screens by number, -1 none; the
// transition by name ("white", "aperture", "immediate").
void screen(int32_t from, int32_t to, const std::string& transition, bool musicKept);
// "loaded LOADING -> TO": the loading screen LOADING (4 or 5) handed over to screen TO
void loaded(int32_t loadingScreen, int32_t to);
// "screen refused FROM -> TO"
void screenRefused(int32_t from, int32_t to);
// "subview SCREEN PATH"
void subview(int32_t screen, const std::string& path);
// "popup shown NAME", "popup closed NAME button ID"
void popupShown(const std::string& name);
void popupClosed(const std::string& name, int32_t button);
// Pack and level 0-based here, 1-based in the line, as the map shows them.
// "level start P-L mode M reason R", "level won P-L stars K score S", "level lost P-L"
void levelStart(int32_t pack, int32_t level, int32_t mode, int32_t reason);
void levelWon(int32_t pack, int32_t level, int32_t stars, int32_t score);
void levelLost(int32_t pack, int32_t level);
// "hub shown P-L": the map opened the level's start hub
void hubShown(int32_t pack, int32_t level);
// "node unlocked P-L": the map played a level's unlock
void nodeUnlocked(int32_t pack, int32_t level);
// "energy spent N left"
void energySpent(int32_t left);
// "analytics EVENT key=value..." (parameters in the order given)
void analytics(const std::string& event, const std::vector<std::pair<std::string, std::string>>& parameters = {});
// "ad event N"
void adEvent(int32_t event);
// "sound ID"
void sound(int32_t resourceId);
// "startup state N": the start-up screen's state changed (0 loading, 1 logo, 3 finished)
void startupState(int32_t state);
// "intro scene": the intro's scene is built; "intro rope cut": a swipe cut its rope;
// "intro finished": the hero has fallen out of it and the intro ends
void introScene();
void introRopeCut();
void introFinished();
// "seam NAME CALL"
void seam(const std::string& name, const std::string& call);

}  // namespace RoadTrace
