#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Our stand-in for the system's alerts. In a window, alerts with buttons only are shown as
// message boxes (the window host installs the box). Alerts with a text field, and every alert
// of a headless run or a test, take the next scripted answer (`alert-answer N|TEXT`, consumed in
// order), or are cancelled when none is waiting.
namespace Platform {

struct Alert {
  std::string title;
  std::string message;
  // Button titles; index 0 is the cancel position.
  std::vector<std::string> buttons;
  bool textField = false;
  std::string placeholder;
};

struct AlertAnswer {
  // The button pressed; -1 when a text alert was closed with Return.
  int32_t button = 0;
  // The text the user entered into the field (text alerts closed with Return only).
  std::optional<std::string> typed;
};

// Asks the user and waits for the answer. Main thread only.
AlertAnswer presentAlert(const Alert& alert);

// Queues an answer for the next alert: a button index, or for a text alert the text entered.
void queueAlertAnswer(const std::string& answer);
void clearAlertAnswers();

// The message box of the window host: the index of the button pressed, nullopt when the box
// could not be shown. An empty function (the default) sends every alert to the answer queue.
using AlertBox = std::function<std::optional<int32_t>(const Alert&)>;
void setAlertBox(AlertBox box);

}  // namespace Platform
