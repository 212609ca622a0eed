/*
 * Shows or hides a store button's note by asking the merchandise provider on each update, with
 * visibility and touch mode changed together.
 */
#include "game/store/AmazonTooltip.h"

#include "game/store/AmazonShoppingProvider.h"
#include "qvframework/core/RoadTrace.h"
#include "qvframework/visual/TouchElement.h"

AmazonTooltip* AmazonTooltip::create(int32_t imageId) {
  AmazonTooltip* tooltip = createInitialised<AmazonTooltip>(textureOfResource(imageResourceId(imageId)));
  tooltip->setDrawQuad(imageQuadIndex(imageId));
  tooltip->visible = false;
  tooltip->setTouchMode(kTouchable, false);
  return tooltip;
}

AmazonTooltip* AmazonTooltip::createTappable(TouchElementDelegate* delegate, int32_t id) {
  constexpr int32_t kHud = 171, kTooltipQuad = 48;
  AmazonTooltip* tooltip = create(makeImageId(kHud, kTooltipQuad));
  // The touch area is a child with the tooltip's own size, centred on it, so it covers the picture
  // and moves along with it.
  TouchElement* area = TouchElement::create();
  area->setSize(tooltip->width, tooltip->height);
  area->setAnchors(CENTER, CENTER);
  area->delegate = delegate;
  area->id = id;
  tooltip->addChild(area);
  return tooltip;
}

void AmazonTooltip::update(float dt) {
  Image::update(dt);
  // Still updated while hidden, so that it comes back the frame the offer wants it.
  const bool shown = AmazonShoppingProvider::instance()->shouldShowTooltip();
  // Traced only when the state flips, otherwise a line would be written every frame.
  if (shown != visible) RoadTrace::line(shown ? "merchandise tooltip shown" : "merchandise tooltip hidden");
  visible = shown;
  setTouchMode(kTouchable, shown);
}
