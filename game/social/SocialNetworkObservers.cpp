/*
 * Keeps the observer lists of two singletons and turns the network actions asked of them into log
 * records. The lists hold plain pointers they do not own, so an observer must be removed before it
 * is destroyed.
 */
#include "game/social/SocialNetworkObservers.h"

#include <algorithm>
#include <string>

#include "game/media/SeamLog.h"
#include "game/media/SeamPopup.h"

namespace {

// std::remove moves the kept pointers forward in their order and erase cuts the rest: A, B, A
// without A leaves B. An item that is not listed changes nothing.
template <class T>
void removeAll(std::vector<T*>& list, T* item) {
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

}  // namespace

FacebookNetworkManager* FacebookNetworkManager::instance() {
  static FacebookNetworkManager manager;
  return &manager;
}

// Duplicates are kept here, unlike in a set; one removeDelegate takes them all out.
void FacebookNetworkManager::addDelegate(FacebookNetworkManagerDelegate* delegate) { delegates.push_back(delegate); }

void FacebookNetworkManager::removeDelegate(FacebookNetworkManagerDelegate* delegate) { removeAll(delegates, delegate); }

SocialProgressProvider* SocialProgressProvider::instance() {
  static SocialProgressProvider provider;
  return &provider;
}

void SocialProgressProvider::addDelegate(SocialProgressProviderDelegate* delegate) { delegates.push_back(delegate); }

void SocialProgressProvider::removeDelegate(SocialProgressProviderDelegate* delegate) { removeAll(delegates, delegate); }

// loggedIn stays false: the call leaves a record and shows a popup.
void FacebookNetworkManager::login() {
  SeamLog::record("FacebookNetworkManager", "login");
  // The network's own login page is still to come: a player who asked for it sees so.
  createSeamPopupNamed("FacebookLoginPopup")->showInCurrentView();
}

void FacebookNetworkManager::logout() { SeamLog::record("FacebookNetworkManager", "logout"); }

void FacebookNetworkManager::refresh() { SeamLog::record("FacebookNetworkManager", "refresh"); }

void SocialProgressProvider::reportProgressData(int32_t pack, int32_t level) {
  // Pack 2 and level 5 are recorded as "reportProgressData 2 5".
  SeamLog::record("SocialProgressProvider", "reportProgressData " + std::to_string(pack) + " " + std::to_string(level));
}

void SocialProgressProvider::updateBlitzTimesWon(int32_t wins) {
  SeamLog::record("SocialProgressProvider", "updateBlitzTimesWon " + std::to_string(wins));
}
