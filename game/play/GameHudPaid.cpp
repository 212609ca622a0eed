// The parts of the HUD only the paid edition shows: the clover slot beside the star slots and the
// caption naming the pack and the level.
#include <algorithm>

#include "game/play/GameHud.h"
#include "game/progress/ProgressPrefs.h"
#include "game/resources/GameStrings.h"
#include "game/resources/ResourceIds.h"
#include "qvframework/core/QvString.h"
#include "qvframework/text/Text.h"
#include "qvframework/ui/FilteredElement.h"
#include "qvframework/ui/VBox.h"
#include "qvframework/visual/FlashAnimation.h"
#include "qvframework/visual/ImageQuads.h"
#include "qvframework/visual/ScreenSizeMgr.h"

namespace {

// The timeline selects the art from the HUD elements; the quad is read only for its centre, where
// the slot is put.
constexpr int32_t kCloverTimeline = 19, kCloverQuad = 5;
// Negative, so the second line is pulled up towards the first.
constexpr float kCaptionLineGap = -25;

}  // namespace

void GameHud::buildCloverSlot() {
  BaseElement* slot = createFilteredElement(kHudElements, true, {kCloverTimeline});
  // An empty animation stands in when no element comes back, so the calls below still have an
  // object to place.
  if (!slot) slot = FlashAnimation::create();
  slot->setAnchors(CENTER, LEFT | TOP);
  const Vector centre = getQuadCenter(makeImageId(IMAGE_HUD, kCloverQuad));
  slot->setPosition(centre.x, centre.y);
  slot->setTouchMode(kTouchable, false);
  addChild(slot);
  ScreenSizeMgr::instance().anchorElement(slot, ScreenSizeMgr::kLeft | ScreenSizeMgr::kTop);
  cloverSlot = slot;
}

BaseElement* GameHud::createPaidLevelCaption() {
  Text* title = Text::createWithFont(FONT_BIG, gameString(kCaptionString));
  // Pack and level count from zero but are shown from one: pack 0, level 4 reads "1 - 5".
  Text* place = Text::createWithFont(FONT_BIG, QvString::format(U"%1 - %2", ProgressPrefs::getCurrentPack() + 1,
                                                                ProgressPrefs::getCurrentLevel() + 1));
  // As wide as the wider line, so the narrower one is centred against it.
  VBox* caption = VBox::create()->initWithOffsetAlignWidth(kCaptionLineGap, HCENTER, std::max(title->width, place->width));
  caption->addChild(title);
  caption->addChild(place);
  placeCaption(caption);
  return caption;
}
