#pragma once

#include <vector>

// The social-progress provider and the social network's manager observe each other. (A first
// cut: the observer lists, which the application unlinks when it ends; the services come with
// the social subsystem.)

class FacebookNetworkManagerDelegate {
 public:
  virtual ~FacebookNetworkManagerDelegate() = default;
};

class SocialProgressProviderDelegate {
 public:
  virtual ~SocialProgressProviderDelegate() = default;
};

class FacebookNetworkManager : public SocialProgressProviderDelegate {
 public:
  static FacebookNetworkManager* instance();

  void addDelegate(FacebookNetworkManagerDelegate* delegate);
  void removeDelegate(FacebookNetworkManagerDelegate* delegate);

  std::vector<FacebookNetworkManagerDelegate*> delegates;
};

class SocialProgressProvider : public FacebookNetworkManagerDelegate {
 public:
  static SocialProgressProvider* instance();

  void addDelegate(SocialProgressProviderDelegate* delegate);
  void removeDelegate(SocialProgressProviderDelegate* delegate);

  std::vector<SocialProgressProviderDelegate*> delegates;
};
