/*
 * Builds the banner of a completed achievement from the quads of an atlas. The fabric makes a
 * view, and initWithAchievement fills it with a container that holds the background, the icon, the
 * ornaments and two texts. Pictures and texts take their places from the atlas layout, measured
 * from the background quad, so moving a quad there moves its part here. The container carries the
 * name by which the notification queue finds it, and it is the container that slides, not the view
 * around it.
 */
#include "game/progress/AchievementBanner.h"

#include <algorithm>

#include "game/progress/Achievement.h"
#include "game/resources/GameStrings.h"
#include "qvframework/core/QvString.h"
#include "qvframework/text/Text.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ImageQuads.h"
#include "qvframework/visual/ScreenSizeMgr.h"

namespace {

constexpr int32_t kFrame = IMAGE_MENU_POPUP_ACHIEV, kIcons = IMAGE_MENU_POPUP_ACHIEV_ICONS;
constexpr int32_t kBackgroundQuad = 0, kFlourishQuad = 1, kSparkleQuad = 2, kIconRingQuad = 3, kNameQuad = 4,
                  kHeaderQuad = 5;
constexpr int32_t kHeaderString = 91;
constexpr RGBAColor kNameColour = {255 / 255.0f, 144 / 255.0f, 0, 1};
constexpr RGBAColor kHeaderColour = {197 / 255.0f, 56 / 255.0f, 0, 1};

int32_t frameQuad(int32_t quad) { return makeImageId(kFrame, quad); }

// Placed where the atlas layout puts the quad, measured from the background's corner.
void addAtBackgroundQuad(BaseElement* parent, int32_t imageId) {
  Image* image = Image::createWithResIDQuad(imageId);
  image->setAnchors(BaseElement::LEFT | BaseElement::TOP, BaseElement::LEFT | BaseElement::TOP);
  setPositionRelativeToQuad(image, frameQuad(kBackgroundQuad), imageId);
  parent->addChild(image);
}

// The quad serves only as a box: its offset and size are read and its picture is not drawn.
void placeInQuadBox(BaseElement* container, int32_t quad, QvString* text, RGBAColor colour) {
  const Vector at = getRelativeQuadOffset(frameQuad(kBackgroundQuad), frameQuad(quad));
  const Vector size = getQuadSize(frameQuad(quad));
  placeTextInBox(container, FONT_SMALL, text, colour, at.x, at.y, size.x, size.y);
}

}  // namespace

Text* placeTextInBox(BaseElement* parent, int32_t font, QvString* string, RGBAColor colour, float left, float top,
                     float boxWidth, float boxHeight, float maxScale) {
  Text* text = Text::createWithFont(font, string);
  float scale = maxScale;
  // A text without size, such as an empty one, would divide by zero below; it keeps maxScale.
  if (text->width > 0 && text->height > 0) {
    // The tightest limit wins: a text of 200 by 20 in a box of 100 by 30 gets min(1, 0.5, 1.5), so
    // 0.5.
    scale = std::min({maxScale, boxWidth / text->width, boxHeight / text->height});
  }
  text->setScale(scale);
  text->color = colour;
  // Scaled about its centre: the centre sits half the scaled width right of the box's edge.
  text->setAnchors(BaseElement::CENTER, BaseElement::LEFT | BaseElement::TOP);
  // With that text the centre lies 200 * 0.5 / 2 = 50 right of the edge, so the shrunk text still
  // begins at left.
  text->x = left + text->width * scale / 2;
  text->y = top + boxHeight / 2;
  parent->addChild(text);
  return text;
}

BaseElement* createAchievementNotificationContainer(int32_t icon, QvString* header, QvString* name) {
  BaseElement* container = BaseElement::create();
  container->setName(QvString::createWithStdString(AchievementNotificationView::kContainerName));
  // Its slide runs from below the bottom edge of whatever holds it.
  container->setAnchors(BaseElement::HCENTER | BaseElement::BOTTOM, BaseElement::HCENTER | BaseElement::BOTTOM);
  BaseElement* background = createSymmetricImage(frameQuad(kBackgroundQuad));
  background->setAnchors(BaseElement::HCENTER | BaseElement::BOTTOM, BaseElement::HCENTER | BaseElement::BOTTOM);
  // Same size and same anchors make the two corners coincide, so offsets measured from the
  // background hold for children of the container as well.
  container->setSize(background->width, background->height);
  container->addChild(background);
  // Without an icon its frame would stand empty: neither is drawn.
  if (icon != -1) {
    addAtBackgroundQuad(container, makeImageId(kIcons, icon));
    addAtBackgroundQuad(container, frameQuad(kIconRingQuad));
  }
  addAtBackgroundQuad(background, frameQuad(kFlourishQuad));
  addAtBackgroundQuad(background, frameQuad(kSparkleQuad));
  placeInQuadBox(container, kNameQuad, name, kNameColour);
  placeInQuadBox(container, kHeaderQuad, header, kHeaderColour);
  return container;
}

Krel2AchievementNotificationView* Krel2AchievementNotificationView::create() {
  return qvAutorelease(new Krel2AchievementNotificationView());
}

Krel2AchievementNotificationView* Krel2AchievementNotificationView::initWithAchievement(Achievement* achievement) {
  init();
  BaseElement* container =
      createAchievementNotificationContainer(achievement->icon(), gameString(kHeaderString), achievement->getTitle());
  addChild(container);
  // show uses this height as the distance of the slide, so a view left without a size would not
  // start below the edge.
  setSize(container->width, container->height);
  setAnchors(BaseElement::HCENTER | BaseElement::BOTTOM, BaseElement::HCENTER | BaseElement::BOTTOM);
  ScreenSizeMgr::instance().anchorElement(this, BaseElement::BOTTOM);
  return this;
}

// The banner comes back autoreleased; AchievementNotifications::push retains it for as long as it
// is queued.
AchievementNotificationView* Krel2AchievementsNotificationFabric::create(Achievement* achievement) {
  return Krel2AchievementNotificationView::create()->initWithAchievement(achievement);
}
