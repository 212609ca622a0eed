#pragma once

#include <cstdint>
#include <functional>
#include <vector>

class BaseElement;
class Challenge;
class FlashAnimation;
class QvString;

// What the start hub takes from "result_screen_ftp_2.pb" and the bundle: its scene numbers, its
// parts, strings, sounds and the mission descriptions on its paper.
namespace StartHubParts {

// Scenes (timelines of the element file).
constexpr int32_t kPanelInResult = 6, kPanelInMap = 7;
constexpr int32_t kPlankInResult = 8, kPlankTabInResult = 9, kPlankTabInMap = 10, kPlankInMap = 11;
constexpr int32_t kPaperIn = 12, kPaperAway = 13, kPaperBack = 14;
constexpr int32_t kCheckShown = 15, kCheckFinal = 18;  // + medal index
constexpr int32_t kScoreBoard = 21, kScoreBoardPlayed = 24;  // + line count - 1
constexpr int32_t kMedalBoardFirst = 27, kMedalBoardLast = 33;
constexpr int32_t kScoreLinePlank = 34;
constexpr int32_t kMedalWon = 37, kMedalOwned = 40, kMedalMissing = 43;  // + tab
constexpr int32_t kMedalIntroduced = 46;  // tab 1; 47 tab 2
constexpr int32_t kTitlePlank = 49;

// Strings: the note a locked tab answers a tap with.
constexpr int32_t kLockedTabNote = 512;

// Sounds.
constexpr int32_t kCounterLoopSound = 350, kCounterStopSound = 351, kMedalSound = 352;
constexpr int32_t kTapSound = 356, kTapSound2 = 357;

// The file's parts taking part in the scenes (an empty element when the file is not loaded).
FlashAnimation* scenePart(const std::vector<int32_t>& scenes);
// Empties the named part and puts the child into it; without the part, into the element.
void putInto(BaseElement* element, const QvString* partName, BaseElement* child);
// "tab_1".."tab_3" and "medal_light_2_2" / "medal_light_3_2".
QvString* tabAreaName(int32_t tab);
// The padlocked ribbons of the second and third tabs: "tab_lock_2", "tab_lock_3".
QvString* tabLockName(int32_t tab);
QvString* medalLightName(int32_t tab);

// Entry of the strings table; empty when the table is not loaded.
QvString* hubString(int32_t entry);
// The label of the current level node; the world map installs its source (without one,
// "PACK-LEVEL", counted from 1).
QvString* currentLevelLabel();
void setLevelLabelSource(std::function<QvString*()> source);

void playHubSound(int32_t id, int32_t loops);
void stopHubSound(int32_t id);
bool hubSoundLoaded(int32_t id);
// The sound's file could not be loaded (the resource manager named it): nothing to wait for.
bool hubSoundFailed(int32_t id);

// The mission of a challenge as rows of icon and fitted text, centred on the paper part and
// kept inside it with these margins each side.
constexpr float kPaperMargin = 30, kPaperMarginY = 20;
BaseElement* createMissionDescription(const Challenge* challenge);

}  // namespace StartHubParts
