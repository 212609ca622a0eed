#pragma once

#include <cstdint>
#include <functional>
#include <string>

class Popup;

// One line for every popup shown ("popup shown NAME") and closed ("popup closed NAME button ID",
// ID -1 when its owner hid it), so that scripted runs can follow the dialogs. Silent until a
// sink is set (the program sets one for --trace).
namespace PopupTrace {

using Sink = std::function<void(const std::string& line)>;
void setSink(Sink sink);
void shown(const Popup* popup);
void closed(const Popup* popup, int32_t buttonId);

}  // namespace PopupTrace
