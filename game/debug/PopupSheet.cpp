#include "game/debug/PopupSheet.h"

#include "game/menus/Krel2RootController.h"
#include "game/menus/ScreenFades.h"
#include "game/resources/Krel2ResourceMgr.h"
#include "qvframework/resources/ResourceMgr.h"
#include "qvframework/ui/AnimatedButtonEx.h"
#include "qvframework/ui/PopupCloser.h"
#include "qvframework/visual/KeyFrame.h"
#include "qvframework/visual/PrimitiveElements.h"
#include "qvframework/visual/Timeline.h"

namespace {

// The buttons' two click sounds.
const int32_t kClickSounds[] = {356, 357, -1};
constexpr float kPressedScale = 0.9f;
constexpr float kPressSeconds = 0.08f;

RectangleElement* filledRectangle(float width, float height, RGBAColor color) {
  RectangleElement* rectangle = RectangleElement::create();
  rectangle->setSize(width, height);
  rectangle->setAnchor(BaseElement::CENTER);
  rectangle->ownColor = color;
  return rectangle;
}

// A scale from one size to the other, the button's press (0) or release (1).
Timeline* scaleTimeline(float from, float to) {
  Timeline* timeline = Timeline::createWithMaxKeyFrames(2);
  timeline->addKeyFrame(0.0f, keyFrameType(TRACK_SCALE), from, from);
  timeline->addKeyFrame(kPressSeconds, keyFrameType(TRACK_SCALE), to, to);
  return timeline;
}

// A 120 x 60 button of the popup's content near its bottom edge: it shrinks a little while
// pressed and clicks when released, as the game's animated buttons do.
void addButton(Popup* popup, int32_t id, float x, RGBAColor color) {
  BaseElement* animation = BaseElement::create();
  animation->setSize(120, 60);
  // An animated button lays its animation on its own top left corner.
  animation->setAnchor(BaseElement::LEFT | BaseElement::TOP);
  animation->addTimelineAt(scaleTimeline(1.0f, kPressedScale), 0);
  animation->addTimelineAt(scaleTimeline(kPressedScale, 1.0f), 1);
  RectangleElement* face = filledRectangle(120, 60, color);
  face->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
  AnimatedButtonEx* button = AnimatedButtonEx::createWithAnimation(animation, face, 0, 1, id);
  button->setSize(120, 60);
  button->setAnchors(BaseElement::CENTER, BaseElement::HCENTER | BaseElement::BOTTOM);
  button->setPosition(x, -60);
  button->delegate = popup;
  popup->getContent()->addChild(button);
}

}  // namespace

void PopupSheet::showOn(Krel2RootController* root) {
  if (ResourceMgr* resources = Krel2ResourceMgr::running()) {
    resources->queueResources(kClickSounds);
    resources->loadQueuedResources(true);
  }
  auto* sheet = new PopupSheet();
  sheet->initWithParent(root);
  sheet->addChild(filledRectangle(sheet->width, sheet->height, RGBAColor{0.25f, 0.25f, 0.25f, 1}));
  // Beyond the game's screens, so the root's screen table leaves it alone.
  root->setChildViewAt(sheet, kRootScreenCount);
  sheet->release();
  // Over the start-up screen, which then never shows; the sheet fades in like a screen.
  root->setTransition(ScreenFades::createWhiteFade(root, ScreenFades::kScreenChange));
  sheet->activate();
}

void PopupSheet::onActivated() {
  Popup* popup = Popup::create()->initWithSize({400, 300});
  popup->getContent()->addChild(filledRectangle(400, 300, RGBAColor{0.95f, 0.9f, 0.75f, 1}));
  popup->getContent()->addChild(filledRectangle(360, 60, RGBAColor{0.2f, 0.45f, 0.8f, 1}));
  // The close button (id 0) and a custom one, which the closer turns into a close button.
  addButton(popup, 1, -90, RGBAColor{0.3f, 0.7f, 0.3f, 1});
  addButton(popup, 0, 90, RGBAColor{0.8f, 0.3f, 0.3f, 1});
  popup->delegate = &PopupCloser::instance();
  popup->showInCurrentView();
}

// The debug screen gives back what its test popups loaded when it is left.
void PopupSheet::onDeactivated() {
  ResourceMgr* resources = Krel2ResourceMgr::running();
  PopupCloser::instance().unloadLoadedResources(resources);
  if (resources) resources->unloadResources(kClickSounds);
}

bool PopupSheet::processButtonDown(QV_BASE_BUTTON_EVENT event) {
  if (View::processButtonDown(event)) return true;
  if (event != QV_BASE_BUTTON_BACK) return false;
  deactivate();
  return true;
}
