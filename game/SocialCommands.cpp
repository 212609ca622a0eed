/*
 * Lets a script play the user's part towards the social network and the achievement service. Each
 * command is installed as a pair: a check that accepts or refuses the rest of the line with a
 * usage message, and a run that carries it out. The run functions index the words without testing
 * their number, so they may be given only text that their check has accepted.
 */
#include "game/SocialCommands.h"

#include <sstream>
#include <vector>

#include "game/social/FacebookNetworkManager.h"
#include "game/social/GameCenter.h"
#include "platform/SocialNetworkClient.h"
#include "qvframework/app/linux/Script.h"

namespace {

namespace Client = Platform::SocialNetworkClient;

// Splits at any run of whitespace, so extra blanks between words do not matter; blank text gives
// an empty list.
std::vector<std::string> words(const std::string& text) {
  std::istringstream stream(text);
  std::vector<std::string> list;
  for (std::string word; stream >> word;) list.push_back(word);
  return list;
}

bool check(const std::string& rest, std::string& error) {
  const std::vector<std::string> w = words(rest);
  // The size is tested first in each alternative, which keeps w[0] and w[1] within the list.
  const bool fits = (w.size() == 2 && w[0] == "login" && (w[1] == "ok" || w[1] == "cancel" || w[1] == "fail")) ||
                    (w.size() == 2 && w[0] == "dialog" && (w[1] == "sent" || w[1] == "cancel")) ||
                    (w.size() == 1 && (w[0] == "logout" || w[0] == "connect"));
  if (!fits) {
    error = "'social " + rest + "' does not fit: social login ok|cancel|fail | connect | logout | dialog sent|cancel";
  }
  return fits;
}

// login and dialog only queue an answer for the client, while connect and logout act on the
// manager at once; a script therefore queues the answer before the step that asks for it.
void run(const std::string& rest) {
  const std::vector<std::string> w = words(rest);
  if (w[0] == "login") {
    Client::queueLoginAnswer(w[1] == "ok"       ? Client::LoginAnswer::Ok
                             : w[1] == "cancel" ? Client::LoginAnswer::Cancel
                                                : Client::LoginAnswer::Fail);
  } else if (w[0] == "dialog") {
    Client::queueDialogAnswer(w[1] == "sent");
  } else if (w[0] == "connect") {
    FacebookNetworkManager::instance()->login();
  } else if (w[0] == "logout") {
    FacebookNetworkManager::instance()->logout();
  }
}

// The platform achievement service's sign-in sheet, answered as a player would.
bool checkScorer(const std::string& rest, std::string& error) {
  const std::vector<std::string> w = words(rest);
  const bool fits = w.size() == 2 && w[0] == "login" && (w[1] == "ok" || w[1] == "cancel" || w[1] == "fail");
  if (!fits) error = "'scorer " + rest + "' does not fit: scorer login ok|cancel|fail";
  return fits;
}

// Unlike the social login, nothing is queued here: the answer goes straight to the sign-in sheet.
void runScorer(const std::string& rest) {
  const std::string answer = words(rest)[1];
  GameCenter::instance()->answerSignInSheet(answer == "ok"       ? GameCenter::LoginAnswer::Ok
                                            : answer == "cancel" ? GameCenter::LoginAnswer::Cancel
                                                                 : GameCenter::LoginAnswer::Fail);
}

}  // namespace

void installSocialCommands() {
  QvF::Linux::installGameCommand("social", {check, run});
  QvF::Linux::installGameCommand("scorer", {checkScorer, runScorer});
}
