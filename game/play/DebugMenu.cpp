/*
 * Forwards each button press to an optional delegate and then plays a tap sound, which is heard
 * even with no delegate set; a null label or text makes setLabel do nothing.
 */
#include "game/play/DebugMenu.h"

#include "game/level/objects/ObjectSounds.h"
#include "game/resources/ResourceIds.h"
#include "qvframework/text/Text.h"

DebugMenu* DebugMenu::create(DebugMenuDelegate* newDelegate) {
  auto* menu = new DebugMenu();
  menu->init();
  menu->setSize(0, 0);
  menu->delegate = newDelegate;
  return qvAutorelease(menu);
}

void DebugMenu::onButtonPressed(int32_t buttonId) {
  if (delegate) delegate->onDebugMenuButton(buttonId);
  ObjectSounds::playOneOf(SOUND_MENU_BUTTON_TAP01, 2);
}

void DebugMenu::setLabel(const QvString* text) {
  if (label && text) label->setString(text);
}
