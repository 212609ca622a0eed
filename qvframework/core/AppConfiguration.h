#pragma once

#include <string>

namespace QvF {

// The application's configuration values that the engine reads. All are fixed for the build
// except the store identifier, which the game sets at launch for the device's edition.
struct AppConfiguration {
  static AppConfiguration& instance();

  // The maker's reverse-domain prefix: names the shared keychain group and pasteboards.
  std::string makerDomain = "com.qvstudio";
  // The application-name value sent with the device parameters.
  std::string appName = "!";
  // The application's numeric identifier in the store (the phone edition's by default).
  std::string storeAppId = "1000000001";
};

}  // namespace QvF
