#pragma once

#include <functional>
#include <string>

// Our stand-in for the social network's client library, as far as the application calls it: it
// is told when the application became active, closes its session when the application ends,
// takes the addresses handed back to the game, and keeps what outlives a run: the account the
// device logs in as (--social-account), the session's access token (a file beside the keychain,
// so a remembered session opens silently at the next start), and what the login page and the
// dialogs will answer next (set by the harness; a player would tap them).
namespace Platform {
namespace SocialNetworkClient {

void activateApp();
// The application ends: the session closes, its token kept for the next start.
void closeActiveSession();

// The scheme of the addresses the network's application and login pages hand back to the game.
const std::string& urlScheme();
// An address handed back to the game: the client takes those of its scheme and answers true;
// any other goes to the fallback, and the answer is false.
bool handleOpenUrl(const std::string& url, const std::string& sourceApplication, const std::function<void()>& fallback);

// The network account the login page logs in as; empty: the device has none, every login fails.
void setAccount(const std::string& id);
std::string account();

// The session's access token; empty when none is kept. A failed write is said (SavedFile) and
// the session lasts for this run only. Storing the empty text forgets it (a logout).
std::string storedToken();
void storeToken(const std::string& token);

// What the login page answers next: the player logs in, cancels, or the page fails. Each
// answer is used once; without one the player logs in.
enum class LoginAnswer { Ok, Cancel, Fail };
void queueLoginAnswer(LoginAnswer answer);
LoginAnswer takeLoginAnswer();
// What the next dialog (an app request, a share) answers: sent, or cancelled. Used once; sent
// without one.
void queueDialogAnswer(bool sent);
bool takeDialogAnswer();

// Forgets the queued answers and the account (tests start each case afresh).
void reset();

}  // namespace SocialNetworkClient
}  // namespace Platform
