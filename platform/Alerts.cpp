/*
 * Answers an alert from the first source that can: the installed message box, then the queue of
 * scripted answers, and otherwise a cancel, which is the default button 0. Alerts with a text
 * field skip the box. One mutex guards both the box and the queue, and it is not held while the
 * box waits for the user.
 */
#include "platform/Alerts.h"

#include <cerrno>
#include <cstdlib>
#include <deque>
#include <mutex>

#include "platform/Log.h"

namespace Platform {
namespace {

std::mutex alertsMutex;
std::deque<std::string> answers;
AlertBox box;

std::optional<std::string> nextAnswer() {
  std::lock_guard<std::mutex> lock(alertsMutex);
  if (answers.empty()) return std::nullopt;
  std::string answer = std::move(answers.front());
  answers.pop_front();
  return answer;
}

// Accepts a whole decimal number that names an existing button: with three buttons "2" gives 2,
// while "3", "-1" and "1x" give nothing. errno is cleared first because strtol sets it on overflow
// but does not reset it.
std::optional<int32_t> buttonIndex(const std::string& text, std::size_t buttonCount) {
  errno = 0;
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || errno == ERANGE || value < 0 || static_cast<std::size_t>(value) >= buttonCount) {
    return std::nullopt;
  }
  return static_cast<int32_t>(value);
}

}  // namespace

AlertAnswer presentAlert(const Alert& alert) {
  const std::string name = "alert \"" + alert.title + "\"";
  AlertAnswer answer;
  AlertBox shown;
  {
    std::lock_guard<std::mutex> lock(alertsMutex);
    if (!alert.textField) shown = box;
  }
  if (shown) {
    // A box that could not be shown gives no value, and the alert falls through to the queue.
    if (const std::optional<int32_t> pressed = shown(alert)) {
      answer.button = *pressed;
      return answer;
    }
  }
  const std::optional<std::string> scripted = nextAnswer();
  if (!scripted) {
    logLine(name + " cancelled: no answer was scripted");
    return answer;
  }
  if (alert.textField) {
    answer.button = -1;
    answer.typed = *scripted;
    logLine(name + " answered \"" + *scripted + "\"");
  } else if (const std::optional<int32_t> index = buttonIndex(*scripted, alert.buttons.size())) {
    answer.button = *index;
    logLine(name + " answered with button " + *scripted);
  } else {
    // The unusable answer has already left the queue, so the next alert takes the one after it.
    logLine(name + " has no button '" + *scripted + "'; cancelled");
  }
  return answer;
}

void queueAlertAnswer(const std::string& answer) {
  std::lock_guard<std::mutex> lock(alertsMutex);
  answers.push_back(answer);
}

void clearAlertAnswers() {
  std::lock_guard<std::mutex> lock(alertsMutex);
  answers.clear();
}

void setAlertBox(AlertBox value) {
  std::lock_guard<std::mutex> lock(alertsMutex);
  box = std::move(value);
}

}  // namespace Platform
