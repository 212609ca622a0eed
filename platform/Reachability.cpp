/*
 * Holds one network status for the whole process in an atomic, so threads need no lock.
 */
#include "platform/Reachability.h"

#include <atomic>

namespace Platform {
namespace {

std::atomic<NetworkStatus> status{NetworkStatus::ReachableViaWiFi};

}  // namespace

NetworkStatus networkStatus() { return status.load(); }

void setNetworkStatus(NetworkStatus value) { status.store(value); }

}  // namespace Platform
