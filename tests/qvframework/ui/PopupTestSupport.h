#pragma once

// Popups on the root view of an engine application, with a delegate that notes what it hears
// and buttons that report to the popup.
#include <string>
#include <vector>

#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/ui/Button.h"
#include "qvframework/ui/Popup.h"
#include "qvframework/visual/Timeline.h"
#include "qvframework/visual/View.h"
#include "tests/qvframework/visual/ImageTestSupport.h"

class RecordingPopupDelegate : public PopupDelegate {
 public:
  void popupClosed(Popup*) override { calls.push_back("closed"); }
  void popupClosePressed(Popup*) override { calls.push_back("closePressed"); }
  void popupCustomButtonPressed(Popup*, int32_t id) override { calls.push_back("custom " + std::to_string(id)); }
  std::vector<std::string> calls;
};

class PopupTest : public ImageTest {
 protected:
  void SetUp() override {
    ImageTest::SetUp();
    app->rootController = View::create()->initWithParent(nullptr);
    app->rootController->retain();
  }
  void TearDown() override {
    QvAutoreleasePool::drainAndRelease();
    ImageTest::TearDown();
  }

  // A 300 x 200 popup shown on the topmost view.
  Popup* shownPopup(PopupDelegate* delegate) {
    Popup* popup = Popup::create()->initWithSize({300, 200});
    popup->delegate = delegate;
    popup->showInCurrentView();
    return popup;
  }
  // A 100 x 50 button in the middle of the popup's content, reporting to the popup.
  static Button* addButton(Popup* popup, int32_t id) {
    BaseElement* up = BaseElement::create();
    up->setSize(100, 50);
    BaseElement* down = BaseElement::create();
    down->setSize(100, 50);
    Button* button = Button::createWithElements(up, down, id);
    button->setSize(100, 50);
    button->setAnchor(BaseElement::CENTER);
    button->delegate = popup;
    popup->getContent()->addChild(button);
    return button;
  }
  // Frames of the root: update then draw (the draw places the elements for hit tests).
  void run(float seconds, float step = 0.05f) {
    for (float t = 0; t < seconds - 1e-4f; t += step) {
      app->rootController->update(step);
      app->rootController->draw();
    }
  }
  // A tap at the point, as the host delivers it to the root.
  void tap(float x, float y) {
    app->rootController->onTouchDown(x, y, 0);
    app->rootController->onTouchUp(x, y, 0);
  }
  View* root() const { return app->rootController; }
};
