#pragma once

#include <cstdint>

#include "qvframework/ui/ButtonDelegate.h"
#include "qvframework/visual/PrimitiveElements.h"

class QvString;
class Text;

// Told which button of the in-level debug menu was pressed.
class DebugMenuDelegate {
 public:
  virtual ~DebugMenuDelegate() = default;
  virtual void onDebugMenuButton(int32_t buttonId) = 0;
};

// The in-level debug panel: a rectangle whose buttons report to the delegate with a click. The
// level view makes one without buttons, label or delegate (a white rectangle of size 0), so in
// this build it shows nothing and is never pressed.
class DebugMenu : public RectangleElement, public ButtonDelegate {
 public:
  static DebugMenu* create(DebugMenuDelegate* delegate);

  // Tells the delegate, then clicks with one of the two tap sounds.
  void onButtonPressed(int32_t buttonId) override;
  // Shows the text on the label, when the menu has one.
  void setLabel(const QvString* text);

  DebugMenuDelegate* delegate = nullptr;
  Text* label = nullptr;  // a child, or null
};
