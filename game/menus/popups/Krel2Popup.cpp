/*
 * Builds the game's popups in one standard frame whose margins, usable width and button shift are
 * measured between marker quads of the popup atlas. The create functions make a fresh popup and
 * hand it to frame or frameWithContent, which also accept popups of other classes;
 * frameWithContent works out the height from the content and then goes through frame itself. A
 * button press is dropped while the show timeline plays, otherwise recorded and passed on to the
 * base class.
 */
#include "game/menus/popups/Krel2Popup.h"

#include "game/play/UIFactory.h"
#include "qvframework/core/QvString.h"
#include "qvframework/ui/AnimatedButtonEx.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ImageQuads.h"
#include "qvframework/visual/PrimitiveElements.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "qvframework/visual/Timeline.h"

namespace {

// The popup atlas's layout markers: only their offsets count.
Vector marker(int32_t quad) { return getQuadOffset(makeImageId(Krel2Popup::kFrameResource, quad)); }

// The dim ground reaches this many screens around the popup.
constexpr float kDimReach = 10000;
constexpr float kDimAlpha = 0.5f;

}  // namespace

// ---- Layout of the standard frame --------------------------------------------------------

float Krel2Popup::defaultTopMargin() { return marker(12).y - marker(11).y; }
float Krel2Popup::defaultBottomMargin() { return marker(10).y - marker(9).y; }
float Krel2Popup::usableWidth() { return marker(9).x - marker(12).x; }
// Measured from marker 10, the one that also ends the bottom margin; frameWithContent adds it to
// the row's own y.
float Krel2Popup::buttonRowShift() { return marker(13).y - marker(10).y; }

// ---- The popup ------------------------------------------------------------------------------

Krel2Popup* Krel2Popup::create() { return qvAutorelease(new Krel2Popup()); }

// frame calls this through a Popup pointer, so a Krel2Popup gets its name here while a popup of an
// unrelated class runs its own version. A subclass that wants another name must set it after
// framing, as MissionsPopup does.
Popup* Krel2Popup::initWithFrameImages(int32_t topImageId, int32_t middleImageId, int32_t bottomImageId,
                                       float frameHeight) {
  Popup::initWithFrameImages(topImageId, middleImageId, bottomImageId, frameHeight);
  setName(U"Krel2Popup"_qs);
  return this;
}

// The float is the frame's height, whatever the method is called. Unlike frame, this adds neither
// a close button nor the dim ground.
Krel2Popup* Krel2Popup::initWithWidth(float height, bool isModal) {
  initWithFrameImages(makeImageId(kFrameResource, kTopPiece), makeImageId(kFrameResource, kMiddlePiece),
                      makeImageId(kFrameResource, kBottomPiece), height);
  modal = isModal;
  return this;
}

void Krel2Popup::onButtonPressed(int32_t buttonId) {
  // Still flying in: the press is swallowed.
  if (showTimelineIndex < timelinesCount() && isTimelinePlaying(showTimelineIndex)) return;
  // Stored before the base call, so whatever that call sets off already sees this press.
  lastButtonId = buttonId;
  Popup::onButtonPressed(buttonId);
}

// ---- Frame builder --------------------------------------------------------------------------

Krel2Popup* Krel2Popup::createWithHeight(float height, bool withCloseButton) {
  Krel2Popup* popup = create();
  frame(popup, height, withCloseButton);
  return popup;
}

void Krel2Popup::frame(Popup* popup, float height, bool withCloseButton) {
  popup->initWithFrameImages(makeImageId(kFrameResource, kTopPiece), makeImageId(kFrameResource, kMiddlePiece),
                             makeImageId(kFrameResource, kBottomPiece), height);
  if (withCloseButton) popup->addChild(UIFactory::createAnimatedButton87(kCloseButtonId, popup));
  addDimBackground(popup);
}

void Krel2Popup::addDimBackground(Popup* popup) {
  const Vector screen = ScreenSizeMgr::instance().designSize;
  RectangleElement* dim = RectangleElement::create();
  dim->setSize(screen.x * kDimReach, screen.y * kDimReach);
  dim->setAnchor(CENTER);
  dim->ownColor = RGBAColor{0, 0, 0, kDimAlpha};
  popup->getContent()->addChild(dim);
}

Krel2Popup* Krel2Popup::createWithContent(BaseElement* content, BaseElement* buttonRow, bool withCloseButton,
                                          float topMargin, float bottomMargin, bool fitWidth) {
  Krel2Popup* popup = create();
  frameWithContent(popup, content, buttonRow, withCloseButton, topMargin, bottomMargin, fitWidth);
  return popup;
}

// Margins are settled first because the frame height depends on them. A height of 200 at scaleY
// 1.5 with margins 40 and 60 gives a frame of 300 + 100 = 400.
void Krel2Popup::frameWithContent(Popup* popup, BaseElement* content, BaseElement* buttonRow, bool withCloseButton,
                                  float topMargin, float bottomMargin, bool fitWidth) {
  // Zero is a real margin; only a negative value asks for the default.
  if (topMargin < 0) topMargin = defaultTopMargin();
  if (bottomMargin < 0) bottomMargin = defaultBottomMargin();
  const float contentHeight = content->height * content->scaleY;
  frame(popup, topMargin + bottomMargin + contentHeight, withCloseButton);
  // Added rather than assigned, so an offset the caller gave the content survives on top of the
  // margin.
  content->y += topMargin;
  content->setAnchors(TOP | HCENTER, TOP | HCENTER);
  if (fitWidth && content->width > 0) {
    // With 300 usable, content 400 wide gets scale 0.75, while content 200 wide would get 1.5 and
    // is left alone. The pivot at the top centre keeps the upper edge at the margin as it shrinks.
    const float scale = usableWidth() / content->width;
    if (scale < 1) {
      content->setRotationCenterByAnchor(TOP | HCENTER);
      content->setScale(scale);
    }
  }
  popup->addChild(content);
  if (buttonRow) {
    buttonRow->y += buttonRowShift();
    buttonRow->setAnchors(CENTER, BOTTOM | HCENTER);
    popup->addChild(buttonRow);
  }
}

// ---- Countdown with a callback ----------------------------------------------------------

TimerElementEx* TimerElementEx::create() { return qvAutorelease(new TimerElementEx()); }

// The callback is moved to a local and the member cleared before it runs, so a second finish does
// nothing and the callback may set a new onFinished. The explicit null is needed because a
// moved-from std::function has no guaranteed state.
void TimerElementEx::timerFinished(TimerElement*) {
  if (!onFinished) return;
  std::function<void()> callback = std::move(onFinished);
  onFinished = nullptr;
  callback();
}
