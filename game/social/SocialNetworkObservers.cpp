#include "game/social/SocialNetworkObservers.h"

#include <algorithm>

namespace {

template <class T>
void removeAll(std::vector<T*>& list, T* item) {
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

}  // namespace

FacebookNetworkManager* FacebookNetworkManager::instance() {
  static FacebookNetworkManager manager;
  return &manager;
}

void FacebookNetworkManager::addDelegate(FacebookNetworkManagerDelegate* delegate) { delegates.push_back(delegate); }

void FacebookNetworkManager::removeDelegate(FacebookNetworkManagerDelegate* delegate) { removeAll(delegates, delegate); }

SocialProgressProvider* SocialProgressProvider::instance() {
  static SocialProgressProvider provider;
  return &provider;
}

void SocialProgressProvider::addDelegate(SocialProgressProviderDelegate* delegate) { delegates.push_back(delegate); }

void SocialProgressProvider::removeDelegate(SocialProgressProviderDelegate* delegate) { removeAll(delegates, delegate); }
