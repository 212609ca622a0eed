#include "game/play/ResultRibbonCaption.h"

#include "game/play/StartHubParts.h"
#include "qvframework/core/QvString.h"
#include "qvframework/text/Text.h"
#include "qvframework/visual/BaseElement.h"

namespace ResultRibbonCaption {

namespace {
// The outlined font of the coins earned beside it: the ribbon's title reads as large.
constexpr int32_t kCaptionFont = 110;
}

int32_t captionEntry(int32_t mode, bool challengeCompleted) {
  return mode != 0 && challengeCompleted ? kChallengeComplete : kLevelComplete;
}

void caption(BaseElement* ribbon, int32_t mode, bool challengeCompleted) {
  BaseElement* place = ribbon ? ribbon->getChildWithName(U"_ribbon_caption"_qs) : nullptr;
  if (!place) return;
  Text* text = Text::createWithFont(kCaptionFont, StartHubParts::hubString(captionEntry(mode, challengeCompleted)));
  text->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
  text->setAlign(Text::kCenter);
  // Longer translations wrap and shrink to the ribbon; short ones keep their size.
  text->fitToSize(place->width, place->height);
  place->removeAllChildren();
  place->addChild(text);
}

}  // namespace ResultRibbonCaption
