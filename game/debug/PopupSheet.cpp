#include "game/debug/PopupSheet.h"

#include "game/Krel2Application.h"
#include "game/menus/Krel2RootController.h"
#include "qvframework/ui/PopupCloser.h"
#include "qvframework/ui/RectangleElement.h"

namespace {

RectangleElement* filledRectangle(float width, float height, RGBAColor color) {
  RectangleElement* rectangle = RectangleElement::create();
  rectangle->setSize(width, height);
  rectangle->setAnchor(BaseElement::CENTER);
  rectangle->ownColor = color;
  return rectangle;
}

}  // namespace

void PopupSheet::showOn(Krel2RootController* root) {
  auto* sheet = new PopupSheet();
  sheet->initWithParent(root);
  sheet->addChild(filledRectangle(sheet->width, sheet->height, RGBAColor{0.25f, 0.25f, 0.25f, 1}));
  root->addChildView(sheet);
  sheet->release();
  sheet->activate();
}

void PopupSheet::onActivated() {
  Popup* popup = Popup::create()->initWithSize({400, 300});
  popup->getContent()->addChild(filledRectangle(400, 300, RGBAColor{0.95f, 0.9f, 0.75f, 1}));
  popup->getContent()->addChild(filledRectangle(360, 60, RGBAColor{0.2f, 0.45f, 0.8f, 1}));
  popup->delegate = &PopupCloser::instance();
  popup->showInCurrentView();
}

// The debug screen gives back what its test popups loaded when it is left.
void PopupSheet::onDeactivated() { PopupCloser::instance().unloadLoadedResources(Krel2Application::resourceManager()); }

bool PopupSheet::processButtonDown(QV_BASE_BUTTON_EVENT event) {
  if (View::processButtonDown(event)) return true;
  if (event != QV_BASE_BUTTON_BACK) return false;
  deactivate();
  return true;
}
