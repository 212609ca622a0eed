#pragma once

// Popups on the root view of an engine application, with a delegate that notes what it hears,
// and plain touchable elements standing in as the popup's buttons.
#include <string>
#include <vector>

#include "qvframework/core/QvAutoreleasePool.h"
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
  // A stand-in for a button: a 100 x 50 element in the popup's content that presses the popup's
  // button id when a touch goes up inside it.
  static BaseElement* addButton(Popup* popup, int32_t id) {
    BaseElement* button = BaseElement::create();
    button->setSize(100, 50);
    button->setAnchor(BaseElement::CENTER);
    button->setTouchMode(BaseElement::kOwnTouchNeedsHit, true);
    button->setTouchHandler(BaseElement::kTouchDown, [](float, float, int32_t) { return true; });
    button->setTouchHandler(BaseElement::kTouchUp, [button, popup, id](float x, float y, int32_t) {
      if (!button->isPointInside(x, y)) return false;
      popup->onButtonPressed(id);
      return true;
    });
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
