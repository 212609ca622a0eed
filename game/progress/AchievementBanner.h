#pragma once

#include <cstdint>

#include "game/progress/AchievementNotifications.h"
#include "qvframework/gfx/RenderStateStack.h"

class QvString;
class Text;

// The banner of a completed achievement ("menu_popup_achiev"): the frame, the achievement's
// icon, the header and the achievement's name.
class Krel2AchievementNotificationView : public AchievementNotificationView {
 public:
  static Krel2AchievementNotificationView* create();
  // Anchored bottom-centre on the bottom edge of the screen, as large as its container.
  Krel2AchievementNotificationView* initWithAchievement(Achievement* achievement);
};

class Krel2AchievementsNotificationFabric : public AchievementNotificationFabric {
 public:
  AchievementNotificationView* create(Achievement* achievement) override;
};

// The banner's container, named AchievementNotificationView::kContainerName: the frame as large
// as the background, the icon (a quad of "menu_popup_achiev_icons"; -1 for none), the header and
// the name. The missions' notice is made of it too.
BaseElement* createAchievementNotificationContainer(int32_t icon, QvString* header, QvString* name);

// A text of the font placed in a box of the parent (top-left and size): shrunk to fit, never
// above maxScale, starting at the box's left edge and centred vertically.
Text* placeTextInBox(BaseElement* parent, int32_t font, QvString* text, RGBAColor colour, float left, float top,
                     float boxWidth, float boxHeight, float maxScale = 1);
