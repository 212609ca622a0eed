#pragma once

// Our stand-in for the network-reachability monitor: reachable through Wi-Fi unless the
// program runs --offline.
namespace Platform {

enum class NetworkStatus { NotReachable = 0, ReachableViaWiFi = 1, ReachableViaCellular = 2 };

NetworkStatus networkStatus();
void setNetworkStatus(NetworkStatus status);

}  // namespace Platform
