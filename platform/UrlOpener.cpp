/*
 * Decides by scheme whether an address can be opened, logs the outcome and, when the hand-off is
 * on, starts xdg-open. The scheme set is shared under a mutex, while the hand-off switch is atomic
 * and needs no lock.
 */
#include "platform/UrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "platform/Log.h"

extern char** environ;

namespace Platform {
namespace {

std::mutex schemesMutex;
std::set<std::string> schemes = {"http", "https", "mailto", "appstore"};
std::atomic<bool> handoff{false};

std::string schemeOf(const std::string& url) {
  const auto colon = url.find(':');
  if (colon == std::string::npos || colon == 0) return "";
  std::string scheme = url.substr(0, colon);
  for (char& c : scheme) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return scheme;
}

// Starts xdg-open without waiting for it; a thread of its own reaps it.
void handToDesktop(const std::string& url) {
  pid_t pid = 0;
  const char* argv[] = {"xdg-open", url.c_str(), nullptr};
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) {
    logLine("xdg-open could not be started for " + url);
    return;
  }
  // Waiting on the child keeps it from staying a zombie; pid is copied because this function
  // returns first.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
}

}  // namespace

bool canOpenUrl(const std::string& url) {
  const std::string scheme = schemeOf(url);
  std::lock_guard<std::mutex> lock(schemesMutex);
  return !scheme.empty() && schemes.count(scheme) > 0;
}

// True means that a scheme matched, even if xdg-open then fails to start.
bool openUrl(const std::string& url) {
  if (!canOpenUrl(url)) {
    logLine("no application opens " + url);
    return false;
  }
  logLine("open " + url);
  if (handoff) handToDesktop(url);
  return true;
}

void setDesktopHandoff(bool enabled) { handoff = enabled; }

bool desktopHandoff() { return handoff; }

std::set<std::string> openableSchemes() {
  std::lock_guard<std::mutex> lock(schemesMutex);
  return schemes;
}

void setOpenableSchemes(const std::set<std::string>& value) {
  std::lock_guard<std::mutex> lock(schemesMutex);
  schemes = value;
}

}  // namespace Platform
