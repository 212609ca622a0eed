#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// The identifiers the platform hands out about the device and the installation.
namespace Platform {

// The identifier for the vendor: made by newIdentifier on first use and kept in the data
// directory, so it changes when the game's data is deleted, as it changes when a maker's last
// product leaves the device. "" when it cannot be kept.
std::string vendorIdentifier(const std::function<std::string()>& newIdentifier);
// The advertising identifier; absent here, as on a device without the advertising service.
std::optional<std::string> advertisingIdentifier();
void setAdvertisingIdentifier(const std::optional<std::string>& identifier);

// The hardware address of a network interface by the platform's interface name. The system
// hides real addresses and answers 02:00:00:00:00:00 for its one interface, "en0".
std::optional<std::array<uint8_t, 6>> hardwareAddress(const std::string& interfaceName);

}  // namespace Platform
