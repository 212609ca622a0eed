/*
 * Builds one pack's tile and turns touches on it into calls on its owner. The status given to
 * initWithPack decides which layers go over the box, and a layer that isn't needed or fails to
 * load stays null, so later methods test the pointers before using them. A tap on the tile and a
 * press of the buy button arrive by separate callbacks and reach the owner as different calls,
 * both passing this element. initWithPack has to run before the animation methods, which act on
 * the children it creates.
 */
#include "game/menus/packs/PackSelectElement.h"

#include <string>

#include "game/map/GraphElement.h"
#include "game/menus/packs/PaidSelect.h"
#include "qvframework/core/QvString.h"
#include "qvframework/resources/ResourceMgr.h"
#include "qvframework/text/Text.h"
#include "qvframework/ui/Button.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/KeyFrame.h"
#include "qvframework/visual/Timeline.h"

using namespace PaidSelect;

namespace {

constexpr int32_t kBoxQuad = 0, kLockQuad = 15, kUnlockBoxQuad = 16, kBuyQuad = 17;

// Centred on the tile at the quad's place in the page (the tile covers the box's quad).
void placeAt(BaseElement* element, int32_t quad, const QuadPlace& tile) {
  // Quad places are in page coordinates, so subtracting the tile's origin makes them local to the
  // tile; half the size is added because the element is anchored by its centre.
  const QuadPlace place = quadPlace(kPackAtlas, quad);
  element->setAnchors(BaseElement::CENTER, BaseElement::LEFT | BaseElement::TOP);
  element->setPosition(place.x + place.width / 2 - tile.x, place.y + place.height / 2 - tile.y);
}

// The box's squash: (1, 1), (1.09, 0.9) 0.12 s later, (0.95, 1.05) 0.2 s later, (1, 1) 0.25 s later.
Timeline* squashTimeline() {
  // Each time counts from the previous key frame, so the whole squash lasts 0.12 + 0.2 + 0.25 =
  // 0.57 s.
  Timeline* timeline = Timeline::createWithMaxKeyFrames(4);
  timeline->addKeyFrame(0, keyFrameType(TRACK_SCALE, TRANSITION_IMMEDIATE), 1, 1);
  timeline->addKeyFrame(0.12f, keyFrameType(TRACK_SCALE), 1.09f, 0.9f);
  timeline->addKeyFrame(0.2f, keyFrameType(TRACK_SCALE), 0.95f, 1.05f);
  timeline->addKeyFrame(0.25f, keyFrameType(TRACK_SCALE), 1, 1);
  return timeline;
}

}  // namespace

PackSelectElement* PackSelectElement::create() { return qvAutorelease(new PackSelectElement()); }

PackSelectElement* PackSelectElement::initWithPack(int32_t packIndex, int32_t status, PackSelectElementDelegate* owner) {
  init();
  delegate = owner;
  pack = packIndex;
  // Status 1 still counts as locked, so the lock is built and playOpening has something to
  // animate.
  locked = status == 0 || status == 1;
  starsRequired = packIndex >= 0 && packIndex < kPackCount ? kStarsRequired[packIndex] : 0;
  const QuadPlace tile = quadPlace(kPackAtlas, kBoxQuad);
  width = tile.width;
  height = tile.height;
  id = packIndex;
  // The qualifier is needed: this class's own delegate field hides the inherited one, and a plain
  // assignment would overwrite the owner.
  TouchElement::delegate = this;

  box = Image::createWithResIDQuad(makeImageId(kPackAtlas, kBoxQuad + packIndex));
  box->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
  box->addTimelineAt(squashTimeline(), 0);
  addChild(box);
  if (locked) {
    lock = createElementFromResource(kLockFile, 1);
    if (lock) {
      placeAt(lock, kLockQuad, tile);
      if (BaseElement* place = lock->getChild(0) ? lock->getChild(0)->getChild(0) : nullptr) {
        Text* count = Text::createWithFont(kBigFont, QvString::createWithStdString(std::to_string(starsRequired)));
        count->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
        count->setScale(0.8f);
        place->addChild(count);
      }
      addChild(lock);
    }
  }
  if (status == 0) {
    unlockBox = createElementFromResource(kUnlockBoxFile, 1);
    if (unlockBox) {
      placeAt(unlockBox, kUnlockBoxQuad, tile);
      unlockBox->y += quadPlace(kPackAtlas, kUnlockBoxQuad).height * 0.3f;
      buyButton = createPictureButton(makeImageId(kPackAtlas, kBuyQuad), kBuyButton, this, 0.9f);
      buyButton->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
      if (BaseElement* place = unlockBox->getChild(1)) place->addChild(buyButton);
      addChild(unlockBox);
    }
  }
  return this;
}

void PackSelectElement::onButtonPressed(int32_t buttonId) {
  if (buttonId == kBuyButton && delegate) delegate->packSelectUnlockBoxPressed(this);
}

void PackSelectElement::onTouchElementHit(int32_t) {
  if (delegate) delegate->packSelectBoxPressed(this);
}

void PackSelectElement::playOpening() {
  // Cleared at once, while the lock's timeline has yet to play.
  locked = false;
  if (lock) lock->playTimelineRecursively(0);
  if (unlockBox) {
    // The buy button sits inside the unlock box, so both pointers are cleared together; later
    // setUnlockBoxShown calls then return early.
    removeChild(unlockBox);
    unlockBox = nullptr;
    buyButton = nullptr;
  }
}

void PackSelectElement::squash() {
  if (box) box->playTimeline(0);
}

void PackSelectElement::setUnlockBoxShown(bool shown) {
  if (!unlockBox) return;
  unlockBox->color.a = shown ? 1 : 0;
  unlockBox->setEnabled(shown);
  if (shown) unlockBox->playTimelineRecursively(0);
}
