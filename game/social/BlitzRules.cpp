// The Blitz rules around the matches: the status tests, the level draw, the wins and their hats.
#include <algorithm>
#include <map>

#include "game/prefs/PreferenceKeys.h"
#include "game/social/BlitzDataProvider.h"
#include "game/social/BlitzHelper.h"
#include "platform/Paths.h"
#include "qvframework/core/NumberedFormat.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvData.h"
#include "qvframework/core/QvRandom.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/XmlDom.h"

namespace {

const char* const kTutorialLevels[] = {"a_blitz_tut1b.xml", "a_blitz_tut2b.xml", "a_blitz_tut3.xml"};

// Empty means that no other file was set and the one in the bundle is read.
std::string& mapsFile() {
  static std::string path;
  return path;
}

Preferences* prefs() { return Preferences::sharedInstance; }

// The groups of the level file, the tutorial's left out; empty without the file.
std::vector<std::vector<std::string>> readMapGroups() {
  std::vector<std::vector<std::string>> groups;
  const std::string path = mapsFile().empty() ? Platform::bundleDirectory() + "/blitz_maps.xml" : mapsFile();
  QvData* data = QvData::createWithContentsOfFile(QvString::createWithStdString(path));
  XMLDocument* document = XMLDocument::create();
  if (!data || !document->parseData(data) || !document->root) return groups;
  QvString* idName = QvString::createWithUtf8("id", -1);
  QvString* shortName = QvString::createWithUtf8("short", -1);
  for (XMLNode* group : *document->root->getChildren()) {
    QvString* id = group->getAttribute(idName);
    // Only this id is left out; a group without any id is kept.
    if (id && id->toStdString() == "tutorial") continue;
    std::vector<std::string> names;
    for (XMLNode* map : *group->getChildren()) {
      if (QvString* name = map->getAttribute(shortName)) names.push_back(name->toStdString());
    }
    // A group without names is added as an empty list, which blitzRandomMaps passes over.
    groups.push_back(names);
  }
  return groups;
}

// Ties a hat's key in the store to the id used for its preference mark and popup, and to the wins
// that earn it.
struct Hat {
  const char* shortKey;
  int32_t hatId;
  int32_t wins;
};

}  // namespace

BlitzHelper::Economy& BlitzHelper::economy() {
  static Economy hooks;
  return hooks;
}

bool BlitzHelper::isMyTurn(const Blitz::Game& game) {
  // An own state that is unknown counts as a turn still to play, just like a started one.
  return game.state == Blitz::Game::kStarted &&
         (game.me.blitzState == Blitz::Player::kUnknown || game.me.blitzState == Blitz::Player::kStarted);
}

bool BlitzHelper::isWaitingForOpponent(const Blitz::Game& game) {
  return game.state == Blitz::Game::kStarted && game.me.blitzState == Blitz::Player::kTurnDone;
}

bool BlitzHelper::isRewardPending(const Blitz::Game& game) {
  // Once the own state moves from kTurnDone to kRewarded, the same finished match counts as
  // archived instead.
  return game.state == Blitz::Game::kFinished && game.me.blitzState == Blitz::Player::kTurnDone;
}

bool BlitzHelper::isArchived(const Blitz::Game& game) {
  // A closed match is archived whatever the player's own state is.
  return game.state == Blitz::Game::kClosed ||
         (game.state == Blitz::Game::kFinished && game.me.blitzState == Blitz::Player::kRewarded);
}

void BlitzHelper::setMapsFile(const std::string& path) { mapsFile() = path; }

std::vector<std::string> BlitzHelper::blitzRandomMaps() {
  const auto groups = readMapGroups();
  // Counts how often each name occurs over all groups, to favour names unique to one. With groups
  // {a, b} and {b, c}, b counts 2 and a counts 1, so the first pool is a, a, b and a is drawn
  // twice as often as b.
  std::map<std::string, int32_t> groupsHolding;
  for (const auto& group : groups) {
    for (const std::string& name : group) ++groupsHolding[name];
  }
  std::vector<std::string> picks;
  for (const auto& group : groups) {
    // A name found in this group alone is entered twice.
    std::vector<std::string> pool;
    for (const std::string& name : group) {
      pool.push_back(name);
      if (groupsHolding[name] == 1) pool.push_back(name);
    }
    // Such a group yields no pick, so the result can be shorter than the number of groups.
    if (pool.empty()) continue;
    // A pool holding nothing but the previous pick accepts the repeat rather than draw for ever.
    const bool onlyRepeats = !picks.empty() && std::all_of(pool.begin(), pool.end(), [&](const std::string& name) {
      return name == picks.back();
    });
    std::string pick;
    do {
      // Draws again while the pick equals the previous one: after b, the pool b, c, c can only end
      // in c.
      pick = pool[QvF::Random::uniform(static_cast<uint32_t>(pool.size()))];
    } while (!onlyRepeats && !picks.empty() && pick == picks.back());
    picks.push_back(pick);
  }
  return picks;
}

std::vector<Blitz::Level> BlitzHelper::blitzLevels() {
  std::vector<Blitz::Level> levels;
  // Each drawn level gets the challenge 1, in the order of the groups.
  for (const std::string& name : blitzRandomMaps()) levels.push_back({name, 1});
  return levels;
}

std::vector<Blitz::Level> BlitzHelper::blitzTutorialMaps() {
  std::vector<Blitz::Level> levels;
  for (const char* name : kTutorialLevels) levels.push_back({name, 1});
  return levels;
}

void BlitzHelper::onTutorialFinished() {
  BlitzDataProvider::instance()->removeTutorialGame();
  // A player who already has wins keeps the count; only zero is raised to one.
  if (getTimesWon() == 0) setTimesWon(1);
  // Comes last and is committed, whereas setTimesWon leaves its own writes uncommitted.
  if (prefs()) prefs()->setBool(true, PREFS_BLITZ_TUTORIAL_SHOWN, true);
}

int32_t BlitzHelper::getTimesPlayed() { return prefs() ? prefs()->getInt(PREFS_BLITZ_TIMES_PLAYED) : 0; }

// The mark under this key is 0 for a hat not earned, 1 for one earned but not announced, and 2
// once createHatPopup has announced it.
static QvString* blitzHatKey(int32_t hatId) {
  return QvString::createWithStdString(formatNumbered(PREFS_BLITZ_HAT->toStdString(), std::to_string(hatId)));
}

void BlitzHelper::setTimesWon(int32_t wins) {
  // Stored before the listeners are told, so one that calls getTimesWon gets the new number.
  if (prefs()) prefs()->setInt(wins, PREFS_BLITZ_TIMES_WON, false);
  const Economy& hooks = economy();
  // Until the store has installed both hooks the hats are left alone, but the wins are kept and
  // listeners are told.
  if (hooks.itemState && hooks.setItemState) {
    const Hat hats[] = {{"hat6", 9, getWinsForHat6()}, {"hat7", 10, getWinsForHat7()}};
    for (const Hat& hat : hats) {
      const int32_t state = hooks.itemState(hat.shortKey);
      // With 12 wins "hat6" (10) is granted and "hat7" (25) is not; a later drop to 9 takes "hat6"
      // back. A hat already held above its threshold is not touched, so it stays worn and is not
      // announced again.
      if (wins < hat.wins && state != 0) {
        hooks.setItemState(hat.shortKey, 0);
        // Clearing the mark lets the hat be announced anew if it is earned a second time.
        if (prefs()) prefs()->setInt(0, blitzHatKey(hat.hatId), false);
        // State 2 is the worn one: the player would otherwise be left without a hat on.
        if (state == 2) hooks.setItemState("hat1", 2);
      } else if (wins >= hat.wins && state == 0) {
        hooks.setItemState(hat.shortKey, 1);
        if (prefs()) prefs()->setInt(1, blitzHatKey(hat.hatId), false);
      }
    }
  }
  tellTimesWonChanged(wins);
}

Popup* BlitzHelper::createHatPopup() {
  // Leaves before any mark changes, so a hat stays due until a screen can show its popup.
  if (!prefs() || !screens().createHatPopup) return nullptr;
  // One hat per call: when both are due, the first call gives 9 and the next one 10.
  for (const int32_t hatId : {9, 10}) {
    QvString* key = blitzHatKey(hatId);
    if (prefs()->getInt(key) != 1) continue;
    prefs()->setInt(2, key, false);
    return screens().createHatPopup(hatId);
  }
  return nullptr;
}
