/*
 * Puts together a name plate from tiles and draws it in two passes. initWithText joins a
 * stretchable frame, a mirrored cap at its right end, a hidden badge and the optional avatar, and
 * keeps in textInset where the room for the name begins. layoutText then either centres the name
 * or starts it at that inset, and runs again on every update and width change. The text stays
 * invisible during the ordinary tree pass; draw shows it briefly by hand under a scissor
 * rectangle, which cuts a long name.
 */
#include "game/menus/blitz/PlayerNameElement.h"

#include <algorithm>

#include "game/resources/GameStrings.h"
#include "game/social/BlitzHelper.h"
#include "qvframework/core/QvString.h"
#include "qvframework/gfx/GLPrimitives.h"
#include "qvframework/text/Text.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ImageQuads.h"
#include "qvframework/visual/PrimitiveElements.h"
#include "qvframework/visual/TiledImages.h"

namespace {

constexpr int32_t kTiles = 128;
constexpr int32_t kCap = 23, kBadge = 24, kMiddle = 25;
constexpr int32_t kAvatarSize = 46;  // of blitz_common
constexpr int32_t kFont = 110;
constexpr float kPlateWidth = 300;
// The name stops short of the plate's edge, where the cap's rim begins.
constexpr float kCutInside = 3;

}  // namespace

PlayerNameElement* PlayerNameElement::create() { return qvAutorelease(new PlayerNameElement()); }

PlayerNameElement* PlayerNameElement::initWithText(Text* nameText, BaseElement* avatar) {
  BaseElement::init();
  frame = HorizontallyStretchableImage::createWithQuads(makeImageId(kTiles, kCap), makeImageId(kTiles, kMiddle),
                                                       makeImageId(kTiles, kMiddle));
  frame->setAnchors(CENTER, CENTER);
  addChild(frame);
  Image* cap = Image::createWithResIDQuad(makeImageId(kTiles, kCap));
  cap->setScale(-1, 1);
  cap->setAnchors(LEFT | VCENTER, RIGHT | VCENTER);
  frame->addChild(cap);
  // Frame and cap together fill the 300 units: with a 20-wide cap the frame is 280 wide, and the
  // shift left by half the cap puts its left edge at 0 and the cap at 280 to 300.
  frame->setSize(kPlateWidth - cap->width, cap->height);
  frame->x = -cap->width / 2;

  badge = Image::createWithResIDQuad(makeImageId(kTiles, kBadge));
  badge->setScale(-1, 1);
  badge->setAnchors(CENTER, CENTER);
  badge->visible = false;
  cap->addChild(badge);

  textInset = 12.5f;
  if (avatar) {
    const Vector box = getQuadSize(makeImageId(124, kAvatarSize));
    if (avatar->width > 0 && avatar->height > 0) avatar->setScale(box.x / avatar->width, box.y / avatar->height);
    // Scaled about its centre: placed by its drawn left edge.
    avatar->setAnchors(LEFT | VCENTER, LEFT | VCENTER);
    // A 100-wide avatar in a 50-wide box has scale 0.5, so x is 22.5 - 25 = -2.5 and the drawn
    // left edge lands at 22.5; the name's inset becomes 75.
    avatar->x = textInset + 10 - avatar->width * (1 - avatar->scaleX) / 2;
    frame->addChild(avatar);
    textInset = 25 + box.x;
  }
  text = nameText;
  text->visible = false;
  frame->addChild(text);
  // The size has to be set before layoutText, which measures the name against width.
  setSize(kPlateWidth, frame->height);
  layoutText();
  return this;
}

PlayerNameElement* PlayerNameElement::createForLocalPlayer() {
  return create()->initWithText(Text::createWithFont(kFont, gameString(301)), BlitzHelper::createLocalPlayerAvatar());
}

PlayerNameElement* PlayerNameElement::createWithName(const std::string& name, BaseElement* avatar) {
  return create()->initWithText(Text::createWithFont(kFont, QvString::createWithStdString(name)), avatar);
}

void PlayerNameElement::layoutText() {
  if (!text) return;
  if (text->width > width - textInset) {
    text->setAlign(Text::kLeft);
    text->setAnchors(LEFT | VCENTER, LEFT | VCENTER);
    text->x = textInset;
  } else {
    text->setAlign(Text::kCenter);
    text->setAnchors(CENTER, CENTER);
    text->x = textInset / 2;
  }
}

void PlayerNameElement::setWidth(float newWidth) {
  const float grow = newWidth - width;
  width = newWidth;
  frame->setSize(frame->width + grow, frame->height);
  layoutText();
}

void PlayerNameElement::showBadge(bool shown) { badge->visible = shown; }

void PlayerNameElement::update(float dt) {
  BaseElement::update(dt);
  layoutText();
}

ElementRect PlayerNameElement::textClip() const {
  ElementRect box = onScreenBox(this);
  box.width = std::max(0.0f, box.width - kCutInside);
  return box;
}

void PlayerNameElement::draw() {
  // The frame, the avatar and the cap; the name and the badge come over them.
  const bool badgeShown = badge->visible;
  badge->visible = false;
  BaseElement::draw();
  badge->visible = badgeShown;
  preDraw();
  // Quads queued so far must go out before the scissor is on, and the name's quads before it is
  // off, or the clip would apply to the wrong ones.
  flushQuadBatch();
  glEnable(GL_SCISSOR_TEST);
  const ElementRect clip = textClip();
  setScissorRect(clip.x, clip.y, clip.width, clip.height);
  text->visible = true;
  text->draw();
  text->visible = false;
  flushQuadBatch();
  glDisable(GL_SCISSOR_TEST);
  if (badgeShown) {
    badge->calculateDrawPosition(true);
    badge->draw();
  }
  // Balances the preDraw above; without the pops the plate's transform and colour would carry over
  // to whatever is drawn next.
  popOwnTransform();
  popOwnColor();
}
