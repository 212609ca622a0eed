#include "game/debug/PopupSheet.h"

#include "game/Krel2Application.h"
#include "game/menus/Krel2RootController.h"
#include "qvframework/ui/Button.h"
#include "qvframework/ui/PopupCloser.h"
#include "qvframework/visual/PrimitiveElements.h"

namespace {

RectangleElement* filledRectangle(float width, float height, RGBAColor color) {
  RectangleElement* rectangle = RectangleElement::create();
  rectangle->setSize(width, height);
  rectangle->setAnchor(BaseElement::CENTER);
  rectangle->ownColor = color;
  return rectangle;
}

// A 120 x 60 button of the popup's content, lighter while pressed, near its bottom edge.
void addButton(Popup* popup, int32_t id, float x, RGBAColor color) {
  RectangleElement* up = filledRectangle(120, 60, color);
  RectangleElement* down = filledRectangle(120, 60, RGBAColor{(1 + color.r) / 2, (1 + color.g) / 2, (1 + color.b) / 2, 1});
  Button* button = Button::createWithElements(up, down, id);
  button->setSize(120, 60);
  button->setAnchors(BaseElement::CENTER, BaseElement::HCENTER | BaseElement::BOTTOM);
  button->setPosition(x, -60);
  button->delegate = popup;
  popup->getContent()->addChild(button);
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
  // The close button (id 0) and a custom one, which the closer turns into a close button.
  addButton(popup, 1, -90, RGBAColor{0.3f, 0.7f, 0.3f, 1});
  addButton(popup, 0, 90, RGBAColor{0.8f, 0.3f, 0.3f, 1});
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
