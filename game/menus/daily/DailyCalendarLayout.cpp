/*
 * Places elements and text by their centres and converts atlas positions from the visible screen
 * to the calendar's fixed-size board.
 */
#include "game/menus/daily/DailyCalendarLayout.h"

#include "game/menus/daily/DailyRewardIcons.h"
#include "qvframework/text/Text.h"
#include "qvframework/visual/BaseElement.h"
#include "qvframework/visual/ScreenSizeMgr.h"

namespace DailyCalendarLayout {

BaseElement* placedAt(BaseElement* element, Vector centre) {
  element->setAnchors(BaseElement::CENTER, BaseElement::LEFT | BaseElement::TOP);
  element->setPosition(centre.x, centre.y);
  return element;
}

Text* centredText(int32_t font, QvString* string, float width) {
  Text* text = Text::createWithFontAlignWidth(font, string, BaseElement::HCENTER, width);
  text->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
  return text;
}

Vector quadCentreOnBoard(int32_t imageId) {
  // The board keeps its design size on any screen: the quad's place is mapped back onto it.
  const Vector onScreen = getQuadScreenPosition(imageId, BaseElement::CENTER);
  const Vector visible = ScreenSizeMgr::instance().extendedSize;
  // Without a screen size the division below is impossible, so the position is passed on unscaled.
  if (visible.x <= 0 || visible.y <= 0) return onScreen;
  // Each axis scales about the middle. On a 768 wide screen, x = 576 gives 192 * 640 / 768 + 320 =
  // 480; (0, 0) stays (0, 0).
  return {(onScreen.x - visible.x / 2) * (kDesignWidth / visible.x) + kDesignWidth / 2,
          (onScreen.y - visible.y / 2) * (kDesignHeight / visible.y) + kDesignHeight / 2};
}

}  // namespace DailyCalendarLayout
