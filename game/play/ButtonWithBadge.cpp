/*
 * Wraps one animated button in an element and puts a text badge on the button's image when asked.
 * initWith stores the delegate and id, which setImageWithBadge then passes to the button it
 * builds, so initWith must come first. Each further setImageWithBadge call replaces the button,
 * image and badge as a whole.
 */
#include "game/play/ButtonWithBadge.h"

#include "game/play/UIFactory.h"
#include "qvframework/core/QvString.h"
#include "qvframework/text/Text.h"
#include "qvframework/ui/AnimatedButtonEx.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ImageQuads.h"

namespace {

constexpr int32_t kRoundFrame = makeImageId(193, 1);
constexpr int32_t kRoundImagePlace = makeImageId(193, 9);
constexpr int32_t kBadgeTextHeight = makeImageId(193, 22);

}  // namespace

ButtonWithBadge* ButtonWithBadge::initWith(ButtonDelegate* delegate, int32_t buttonId) {
  BaseElement::init();
  delegate_ = delegate;
  buttonId_ = buttonId;
  return this;
}

void ButtonWithBadge::setImageWithBadge(int32_t imageId, int32_t badgeImageId, const QvString* text) {
  if (button_) {
    button_->markForRemoval();
    button_ = nullptr;
  }
  // The old text belongs to the old button's image, so the pointer is dropped even when no new
  // badge follows.
  badgeText_ = nullptr;
  Image* image = Image::createWithResIDQuad(imageId);
  image->setAnchor(CENTER);
  const Vector at = getRelativeQuadPosition(kRoundFrame, CENTER, kRoundImagePlace, CENTER);
  image->setPosition(at.x, at.y);
  button_ = UIFactory::createAnimatedButton72(image, buttonId_, delegate_);
  // The factory's button holds its content by the top left corner: centre the image again.
  image->setAnchor(CENTER);
  image->parentAnchor = CENTER;
  button_->setAnchors(CENTER, CENTER);
  addChild(button_);
  width = button_->width;
  height = button_->height;
  if (!text) return;
  Image* badge = Image::createWithResIDQuad(badgeImageId);
  badge->setAnchor(LEFT | TOP);
  badge->parentAnchor = LEFT | TOP;
  const Vector offset = getRelativeQuadOffset(imageId, badgeImageId);
  badge->setPosition(offset.x, offset.y);
  Text* number = Text::createWithFont(UIFactory::kCaptionFont, text);
  number->setAlign(Text::kCenter);
  number->setAnchors(CENTER, CENTER);
  const float height = getQuadSize(kBadgeTextHeight).y;
  // Scales the text to the height of the reference quad: a 40 high text for a 20 high quad gets
  // 0.5. A text without height stays unscaled, which avoids a division by zero.
  if (number->height > 0) number->setScale(height / number->height, height / number->height);
  badge->addChild(number);
  image->addChild(badge);
  badgeText_ = number;
}

const QvString* ButtonWithBadge::getBadgeText() const {
  auto* text = dynamic_cast<Text*>(badgeText_);
  return text ? text->getString() : nullptr;
}
