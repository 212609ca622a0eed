#pragma once

#include <functional>

// Who hears of every protected counter write (cloud save keeps this device's amounts); installed
// at start-up by the root, so the store needs nothing above it.
namespace ProtectedWrites {

void setListener(std::function<void()> listener);
// Tells the listener; a write made while it listens is not told again.
void tell();

}  // namespace ProtectedWrites
