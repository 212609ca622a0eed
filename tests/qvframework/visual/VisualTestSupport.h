#pragma once

#include "qvframework/gfx/GLState.h"
#include "qvframework/gfx/RenderStateStack.h"
#include "qvframework/visual/BaseElement.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "tests/support/TestSupport.h"

// Scene-graph tests: the design screen (640 x 960 shown 1:1), a fresh render state as at the
// start of a frame, and GL blend calls recorded instead of made.
class VisualTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    setScreen(640, 960, ScreenSizeMgr::kFit);
    RenderStateStack::reset();
    GLState::setBackend(&gl);
  }
  void TearDown() override {
    EngineTest::TearDown();
    GLState::setBackend(nullptr);
  }

  static void setScreen(int width, int height, int mode) {
    ScreenSizeMgr& screen = ScreenSizeMgr::instance();
    screen.setDesignSize(640, 960);
    screen.setScaleMode(mode);
    screen.setScreenSize(width, height);
  }

  // An autoreleased element at (x, y) of the given size, optionally added to a parent.
  static BaseElement* element(float x, float y, float w, float h, BaseElement* parent = nullptr) {
    BaseElement* e = BaseElement::create();
    e->setPosition(x, y);
    e->setSize(w, h);
    if (parent) parent->addChild(e);
    return e;
  }

  GLState::Recorder gl;
};
