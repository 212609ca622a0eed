/*
 * Turns popup events into text lines and hands them to one program-wide callback, which can be
 * replaced at run time; without a callback no line is even built.
 */
#include "game/menus/popups/PopupTrace.h"

#include "qvframework/core/QvString.h"
#include "qvframework/ui/Popup.h"

namespace PopupTrace {
namespace {

// Built on first use, so a sink may be set however early the program does it.
Sink& sink() {
  static Sink installed;
  return installed;
}

std::string nameOf(const Popup* popup) {
  return popup && popup->name ? popup->name->toStdString() : std::string("?");
}

}  // namespace

void setSink(Sink newSink) { sink() = std::move(newSink); }

void shown(const Popup* popup) {
  if (sink()) sink()("popup shown " + nameOf(popup));
}

void closed(const Popup* popup, int32_t buttonId) {
  if (sink()) sink()("popup closed " + nameOf(popup) + " button " + std::to_string(buttonId));
}

}  // namespace PopupTrace
