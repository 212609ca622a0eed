#pragma once

#include <optional>
#include <string>

// Our stand-in for the platform's named persistent pasteboards, through which products of one
// maker leave marks for each other: one file per pasteboard in a directory they share
// (Paths.h: pasteboardDirectory). Writes are atomic.
namespace Platform {
namespace Pasteboards {

bool exists(const std::string& name);
// Makes the pasteboard (persistent, without a string) unless it exists; false when it cannot.
bool create(const std::string& name);
// The pasteboard's string; nullopt when it has none or does not exist.
std::optional<std::string> string(const std::string& name);
// Creates the pasteboard when needed; false when it cannot be written.
bool setString(const std::string& name, const std::string& text);

}  // namespace Pasteboards
}  // namespace Platform
