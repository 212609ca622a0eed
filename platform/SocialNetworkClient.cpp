/*
 * Imitates a social network session: a token kept in a file, and an account and scripted answers
 * kept in memory. Answers are queued ahead and taken first in, first out, logins and dialogs in
 * separate queues; an empty queue means success. The in-memory state sits behind one mutex, while
 * the token goes through SavedFile.
 */
#include "platform/SocialNetworkClient.h"

#include <deque>
#include <mutex>

#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/SavedFile.h"

namespace Platform {
namespace SocialNetworkClient {
namespace {

// The mutex guards the other fields. It is not recursive, so a function holding it must not call
// another that locks it.
struct State {
  std::mutex mutex;
  std::string account;
  std::deque<LoginAnswer> loginAnswers;
  std::deque<bool> dialogAnswers;
};

State& state() {
  static State values;
  return values;
}

SavedFile sessionFile() {
  return SavedFile(keychainDirectory() + "/social-session", "social network session", 0600,
                   "the session lasts for this run only");
}

}  // namespace

void activateApp() { logLine("social network: application active"); }

void closeActiveSession() { logLine("social network: session closed"); }

const std::string& urlScheme() {
  // "sn" and the game's application id on the network.
  static const std::string scheme = "sn417203958";
  return scheme;
}

// The text before the first colon must equal the scheme exactly, case included. An address without
// a colon goes to the fallback, which may be empty.
bool handleOpenUrl(const std::string& url, const std::string& sourceApplication, const std::function<void()>& fallback) {
  const std::string::size_type colon = url.find(':');
  if (colon != std::string::npos && url.compare(0, colon, urlScheme()) == 0 && colon == urlScheme().size()) {
    logLine("social network: took the address " + url + (sourceApplication.empty() ? "" : " from " + sourceApplication));
    return true;
  }
  if (fallback) fallback();
  return false;
}

void setAccount(const std::string& id) {
  std::lock_guard<std::mutex> lock(state().mutex);
  state().account = id;
}

std::string account() {
  std::lock_guard<std::mutex> lock(state().mutex);
  return state().account;
}

std::string storedToken() {
  const SavedFile::Contents contents = sessionFile().read();
  if (contents.status != SavedFile::Status::Read) return "";
  // One line of printable text; anything else is no session.
  const std::string& token = contents.bytes;
  // The range from '!' to '~' leaves out spaces, line ends and bytes beyond ASCII, so even a
  // trailing newline voids the whole token.
  for (char c : token) {
    if (c < '!' || c > '~') return "";
  }
  return token.size() <= 256 ? token : "";
}

void storeToken(const std::string& token) {
  // A logout with no file present creates none. With a file there, the empty text overwrites it,
  // and storedToken then reads it as no session.
  if (token.empty() && sessionFile().read().status == SavedFile::Status::Missing) return;
  sessionFile().write(token);
}

void queueLoginAnswer(LoginAnswer answer) {
  std::lock_guard<std::mutex> lock(state().mutex);
  state().loginAnswers.push_back(answer);
}

LoginAnswer takeLoginAnswer() {
  std::lock_guard<std::mutex> lock(state().mutex);
  if (state().loginAnswers.empty()) return LoginAnswer::Ok;
  const LoginAnswer answer = state().loginAnswers.front();
  state().loginAnswers.pop_front();
  return answer;
}

void queueDialogAnswer(bool sent) {
  std::lock_guard<std::mutex> lock(state().mutex);
  state().dialogAnswers.push_back(sent);
}

bool takeDialogAnswer() {
  std::lock_guard<std::mutex> lock(state().mutex);
  if (state().dialogAnswers.empty()) return true;
  const bool sent = state().dialogAnswers.front();
  state().dialogAnswers.pop_front();
  return sent;
}

// The session file is left alone, so a stored token survives a reset.
void reset() {
  std::lock_guard<std::mutex> lock(state().mutex);
  state().account.clear();
  state().loginAnswers.clear();
  state().dialogAnswers.clear();
}

}  // namespace SocialNetworkClient
}  // namespace Platform
