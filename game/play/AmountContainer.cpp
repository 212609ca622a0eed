/*
 * Builds the badge from two centred children, a scaled number and a mark from the HUD image, both
 * hidden at first; setAmountText and showIcon then swap their visibility so that one of them shows
 * at a time.
 */
#include "game/play/AmountContainer.h"

#include "game/resources/ResourceIds.h"
#include "qvframework/core/QvString.h"
#include "qvframework/text/Text.h"
#include "qvframework/visual/Image.h"

namespace {
constexpr float kAmountScale = 0.4125f;
constexpr int32_t kMarkQuad = 21;
}  // namespace

AmountContainer* AmountContainer::create() { return qvAutorelease((new AmountContainer())->init()); }

AmountContainer* AmountContainer::init() {
  BaseElement::init();
  setName(U"amount"_qs);
  setAnchors(CENTER, CENTER);
  amountText = Text::createWithFont(FONT_BIG, U""_qs);
  amountText->setScale(kAmountScale);
  amountText->setAnchors(CENTER, CENTER);
  amountText->visible = false;
  addChild(amountText);
  icon = Image::createWithResIDQuad(makeImageId(IMAGE_HUD, kMarkQuad));
  icon->setAnchors(CENTER, CENTER);
  icon->visible = false;
  addChild(icon);
  return this;
}

// A text of zero is shown as it is: the caller chooses between this and showIcon.
void AmountContainer::setAmountText(const QvString* text) {
  icon->visible = false;
  amountText->visible = true;
  amountText->setString(text);
}

void AmountContainer::showIcon() {
  amountText->visible = false;
  icon->visible = true;
}
