#include "game/BlitzCommands.h"

#include <sstream>
#include <vector>

#include "game/level/model/GameState.h"
#include "game/menus/BlitzPlayerAuthenticator.h"
#include "game/menus/blitz/BaseBlitzController.h"
#include "game/social/BlitzDataProvider.h"
#include "game/social/BlitzHelper.h"
#include "platform/Log.h"
#include "qvframework/app/linux/Script.h"

namespace {

std::vector<std::string> words(const std::string& text) {
  std::istringstream stream(text);
  std::vector<std::string> list;
  for (std::string word; stream >> word;) list.push_back(word);
  return list;
}

bool isNumber(const std::string& text) {
  return !text.empty() && text.size() <= 18 && text.find_first_not_of("0123456789") == std::string::npos;
}

bool check(const std::string& rest, std::string& error) {
  const std::vector<std::string> w = words(rest);
  const std::string verb = w.empty() ? "" : w[0];
  const bool fits = (w.size() == 1 && (verb == "sync" || verb == "authenticate")) ||
                    (w.size() == 2 && verb == "invite" && (w[1] == "first" || isNumber(w[1]))) ||
                    (w.size() == 3 && verb == "play" && isNumber(w[1]) && isNumber(w[2]) && w[1].size() <= 9 &&
                     w[2].size() <= 9) ||
                    (w.size() == 2 && (verb == "reward" || verb == "reject") && isNumber(w[1])) ||
                    (w.size() == 2 && verb == "visible" && (w[1] == "on" || w[1] == "off"));
  if (!fits) {
    error = "'blitz " + rest +
            "' does not fit: blitz invite PLAYER_ID|first | play SCORE FRUITS | sync | reward ID | reject ID | "
            "visible on|off | authenticate";
  }
  return fits;
}

// The match a command names: the running one with that id, else a record of the id alone (the
// server needs nothing more).
Blitz::Game matchWithId(int64_t id) {
  for (const Blitz::Game& game : BlitzDataProvider::instance()->getActiveGames()) {
    if (game.id == id) return game;
  }
  Blitz::Game game;
  game.id = id;
  return game;
}

// The match being played: the one the level screen holds, else the first running one whose turn
// is this player's.
bool currentMatch(Blitz::Game& match) {
  const GameState& state = GameState::instance();
  if (state.isBlitzGame() && BlitzHelper::isMyTurn(state.getBlitzGame())) {
    match = state.getBlitzGame();
    return true;
  }
  for (const Blitz::Game& game : BlitzDataProvider::instance()->getActiveGames()) {
    if (BlitzHelper::isMyTurn(game) && !game.isTutorial()) {
      match = game;
      return true;
    }
  }
  return false;
}

// An accepted invitation becomes the match being played, as the Blitz screen would start it.
class InvitationListener : public BlitzDataProviderDelegate {
 public:
  void onInvitationResult(BlitzDataProvider*, const Blitz::Game& game, bool ok) override {
    if (ok) GameState::instance().setBlitzGame(game);
  }
};

void run(const std::string& rest) {
  static InvitationListener listener;
  BlitzDataProvider* provider = BlitzDataProvider::instance();
  provider->addDelegate(&listener);
  const std::vector<std::string> w = words(rest);
  const std::string& verb = w[0];
  if (verb == "sync") {
    provider->sync();
  } else if (verb == "authenticate") {
    // What the Blitz screen asks before its first match; the answer is traced.
    BlitzPlayerAuthenticator::instance()->authenticate(nullptr);
  } else if (verb == "invite") {
    const auto& players = provider->getPlayers();
    if (w[1] == "first" && players.empty()) {
      Platform::logLine("blitz invite first: no players are listed");
      return;
    }
    const int64_t opponent = w[1] == "first" ? players.front().playerId : std::stoll(w[1]);
    // On a Blitz screen the invitation goes as its new-match choice sends it: the energy checked
    // first, two units spent on the answer, the match played.
    View* root = View::rootView();
    if (auto* screen = root ? dynamic_cast<BaseBlitzController*>(root->getActiveChildView()) : nullptr) {
      screen->startMatch(opponent, false);
    } else {
      provider->startGame(opponent, false);
    }
  } else if (verb == "play") {
    Blitz::Game match;
    if (!currentMatch(match)) {
      Platform::logLine("blitz play: no match waits for this player's turn");
      return;
    }
    // What the level controller hands over at a match's end.
    match.me.blitzScore = std::stoi(w[1]);
    match.me.blitzFruits = std::stoi(w[2]);
    GameState::instance().clearBlitzGame();
    provider->finishTurn(match);
  } else if (verb == "reward") {
    provider->requestReward(matchWithId(std::stoll(w[1])));
  } else if (verb == "reject") {
    provider->rejectGame(matchWithId(std::stoll(w[1])));
  } else if (verb == "visible") {
    provider->setProfileVisibility(w[1] == "on" ? 2 : 1);
  }
}

void describe(std::ostringstream& out, const char* list, const std::vector<Blitz::Game>& games) {
  for (const Blitz::Game& game : games) {
    out << list << " " << game.id << " " << Blitz::gameStateName(game.state) << " me " << game.me.playerId << " "
        << Blitz::playerStateName(game.me.blitzState) << " " << game.me.blitzScore << "/" << game.me.blitzFruits
        << " opponent " << game.opponent.playerId << " " << Blitz::playerStateName(game.opponent.blitzState) << " "
        << game.opponent.blitzScore << "/" << game.opponent.blitzFruits << "\n";
  }
}

}  // namespace

void installBlitzCommands() { QvF::Linux::installGameCommand("blitz", {check, run}); }

std::string dumpBlitz() {
  BlitzDataProvider* provider = BlitzDataProvider::instance();
  std::ostringstream out;
  describe(out, "active", provider->getActiveGames());
  describe(out, "archived", provider->getArchivedGames());
  for (const Blitz::Player& player : provider->getPlayers()) {
    out << "player " << player.playerId << " " << player.name << " wins " << player.winCount << "\n";
  }
  describe(out, "turn to send", provider->getTurnsToSend());
  describe(out, "rejection to send", provider->getRejectionsToSend());
  return out.str();
}
