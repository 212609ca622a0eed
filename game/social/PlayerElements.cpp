/*
 * Draws a player's picture and name as elements that poll the shared player on each update instead
 * of being called back. The player raises a flag when a question is settled; the element then
 * takes the answer, sets done_ and stops asking.
 */
#include "game/social/PlayerElements.h"

#include <cfloat>
#include <cmath>

#include "game/media/BusySpinner.h"
#include "game/social/Players.h"
#include "qvframework/core/QvString.h"

namespace {

// Scaled to fill the avatar's square whatever its own size.
void fitToSquare(BaseElement* element) {
  element->setAnchor(BaseElement::CENTER);
  if (element->width > 0 && element->height > 0) {
    // A 100 x 25 image gets the scales 0.5 and 2, so its proportions are not kept.
    element->setScale(AvatarElement::kSide / element->width, AvatarElement::kSide / element->height);
  }
}

}  // namespace

AvatarElement* AvatarElement::create(std::shared_ptr<Player> player) {
  return qvAutorelease(new AvatarElement())->initWithPlayer(std::move(player));
}

AvatarElement* AvatarElement::initWithPlayer(std::shared_ptr<Player> player) {
  BaseElement::init();
  spinner = BusySpinner::create();
  fitToSquare(spinner);
  setAnchor(CENTER);
  setSize(kSide, kSide);
  addChild(spinner);
  player_ = std::move(player);
  return this;
}

void AvatarElement::update(float dt) {
  BaseElement::update(dt);
  if (done_ || !player_ || !player_->isAvatarLoaded()) return;
  spinner->setEnabled(false);
  BaseElement* image = player_->getAvatarImage();
  // done_ stays false here, so the next update asks again.
  if (!image) return;
  fitToSquare(image);
  addChild(image);
  picture = image;
  done_ = true;
}

NameElement* NameElement::create(std::shared_ptr<Player> player) {
  return qvAutorelease(new NameElement())->initWithPlayer(std::move(player));
}

NameElement* NameElement::initWithPlayer(std::shared_ptr<Player> player) {
  initWithFontId(kFont, QvString::createWithStdString(""));
  player_ = std::move(player);
  refresh();
  return this;
}

void NameElement::update(float dt) {
  Text::update(dt);
  if (!done_) refresh();
}

void NameElement::refresh() {
  if (player_ && player_->isInfoLoaded()) {
    setString(QvString::createWithStdString(player_->getName()));
    done_ = true;
  }
  // Half the growth moves the element right: width 80 at scale 1.5 gives x = 20. Being assigned
  // rather than added to, x does not drift over repeated refreshes.
  if (alignment == kLeft && std::fabs(scaleX - 1) > FLT_EPSILON) x = width * (scaleX - 1) / 2;
}
