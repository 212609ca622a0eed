/*
 * Builds the two parts of the hats explanation, a half-dark cover and a popup with a text above
 * two hats, and leaves showing them to the caller. The hats are laid out first, since their height
 * decides how much room the text gets. Both parts carry names by which the caller finds them again
 * when the popup closes.
 */
#include "game/menus/blitz/BlitzHatsExplanation.h"

#include <algorithm>

#include "game/menus/popups/Krel2Popup.h"
#include "game/menus/popups/PopupWidgets.h"
#include "game/play/UIFactory.h"
#include "game/resources/GameStrings.h"
#include "qvframework/core/QvString.h"
#include "qvframework/resources/ResourceMgr.h"
#include "qvframework/text/RichText.h"
#include "qvframework/ui/AnimatedButtonEx.h"
#include "qvframework/ui/HBox.h"
#include "qvframework/ui/VBox.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ImageQuads.h"
#include "qvframework/visual/PrimitiveElements.h"
#include "qvframework/visual/ScreenSizeMgr.h"

namespace BlitzHatsExplanation {

namespace {

constexpr int32_t kHatsElement = 10;  // "blitz_hats_tutorial.pb"
constexpr int32_t kStore = 235, kFirstHatQuad = 43, kSecondHatQuad = 44;
constexpr int32_t kCommon = 124, kMeasureQuad = 62;
constexpr int32_t kFont = 110;
constexpr int32_t kText = 490, kButtonText = 503;
// The negative offset pushes the stands 40 into each other.
constexpr float kHatsOverlap = -40, kShare = 0.8f, kHeightCut = 50;
const RGBAColor kTextColour{34 / 255.f, 86 / 255.f, 129 / 255.f, 1};

// A hat on its stand: the element file's tree with the hat in its "_marker_hat".
BaseElement* createHatStand(int32_t quad) {
  BaseElement* stand = createElementFromResource(kHatsElement, 1);
  if (!stand) stand = BaseElement::create();
  stand->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
  Image* hat = Image::createWithResIDQuad(makeImageId(kStore, quad));
  hat->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
  // Without the marker the hat goes on the stand itself, so it shows even when the element file
  // gave nothing.
  BaseElement* place = stand->getChildWithName(U"_marker_hat"_qs);
  (place ? place : stand)->addChild(hat);
  return stand;
}

}  // namespace

BaseElement* createBlackout() {
  IgnoringRectangleElement* blackout = IgnoringRectangleElement::create();
  const Vector screen = ScreenSizeMgr::instance().extendedSize;
  blackout->setSize(screen.x, screen.y);
  blackout->ownColor = RGBAColor{0, 0, 0, 0.5f};
  blackout->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
  blackout->setName(U"hats_popup_blackout"_qs);
  return blackout;
}

Krel2Popup* createPopup() {
  BaseElement* firstStand = createHatStand(kFirstHatQuad);
  HBox* hats = HBox::create()->initWithOffsetAlignHeight(kHatsOverlap, BaseElement::VCENTER, firstStand->height);
  hats->addChild(firstStand);
  hats->addChild(createHatStand(kSecondHatQuad));
  hats->layout();
  hats->setAnchors(BaseElement::HCENTER | BaseElement::TOP, BaseElement::HCENTER | BaseElement::TOP);

  const Vector measure = getQuadSize(makeImageId(kCommon, kMeasureQuad));
  // With a measure of 300 by 400 the width is 2 * 300 * 0.8 = 480.
  const float width = 2 * measure.x * kShare;
  VBox* box = VBox::create()->initWithOffsetAlignWidth(0, BaseElement::HCENTER, width);
  // The text gets what the hats leave: 400 * 0.8 - 200 = 120. With hats 350 high the result would
  // be -30, and the lower bound makes it 1.
  RichText* text = RichText::createFittingWithImages(gameString(kText), kFont, kFont, width,
                                                     std::max(1.0f, measure.y * kShare - hats->height), 0.5f, 1.0f, {});
  text->color = kTextColour;
  box->addChild(text);
  box->addChild(hats);
  box->layout();
  box->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
  // Must follow layout(), which works out the height from the children; the cut would be lost
  // before it.
  box->height -= kHeightCut;

  AnimatedButtonEx* close = UIFactory::createAnimatedButton70WithText(gameString(kButtonText), Krel2Popup::kCloseButtonId, nullptr);
  Krel2Popup* popup = Krel2Popup::createWithContent(box, close, false, -1, -1, true);
  // The button is made before its popup and so without a delegate; this connects the two.
  PopupWidgets::reportTo(popup, close);
  popup->setName(U"hats_popup"_qs);
  return popup;
}

}  // namespace BlitzHatsExplanation
