#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/Krel2Application.h"
#include "game/resources/GameResourcesOnBundle.h"
#include "game/resources/ResourceIds.h"
#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/text/FontTexture2D.h"
#include "tests/support/GLTestContext.h"

// A screen of the given pixel size for the own banners' elements: the bundle's strings, fonts,
// popup buttons and long button loaded with whatever else the test names, and a parent to show
// the element in.
template <int32_t kWidth, int32_t kHeight>
class BannerGLFixture : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    if (!gl.valid()) return;
    gl.beginFrame();
    resources = std::make_unique<GameResourcesOnBundle>(KREL2_BUNDLE_DIR);
    resources->speak("en");
    Krel2Application::defineGeneratedFonts();
    FontTextureFactory::instance();
    std::vector<int32_t> ids = {STRINGS_TABLE, FONT_BIG,          FONT_SMALL,         IMAGE_POPUP,
                                ELEMENT_POPUP, IMAGE_BUTTON_LONG, ELEMENT_BUTTON_LONG};
    for (int32_t id : moreResources()) ids.push_back(id);
    resources->load(ids, true);
    parent = qvRetain(BaseElement::create());
  }
  void TearDown() override {
    qvClear(parent);
    QvAutoreleasePool::drainAndRelease();
    resources.reset();
    EngineTest::TearDown();
  }
  virtual std::vector<int32_t> moreResources() const { return {}; }
  void frame() {
    gl.beginFrame();
    parent->draw();
  }

  GLTestContext gl{kWidth, kHeight};
  std::unique_ptr<GameResourcesOnBundle> resources;
  BaseElement* parent = nullptr;
};
