#pragma once

// Image elements without GL: textures that note what they are asked to draw, installed as
// resources of an engine application's resource manager, and an element tree drawn on the
// design screen with GL blend calls recorded.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "qvframework/app/Application.h"
#include "qvframework/gfx/GLState.h"
#include "qvframework/gfx/RenderStateStack.h"
#include "qvframework/gfx/Texture2D.h"
#include "qvframework/resources/ResourceMgr.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "tests/support/TestSupport.h"

// One draw a texture was asked for: what part of the texture, and where.
struct DrawnPiece {
  std::string kind;  // "whole", "quad N", "region" or "stretched"
  QuadRect source;   // points of the texture (for "stretched": texture coordinates)
  Rect target;       // design units

  bool operator==(const DrawnPiece& o) const {
    return kind == o.kind && source.x == o.source.x && source.y == o.source.y && source.width == o.source.width &&
           source.height == o.source.height && target.left == o.target.left && target.top == o.target.top &&
           target.right == o.target.right && target.bottom == o.target.bottom;
  }
};

inline std::ostream& operator<<(std::ostream& out, const DrawnPiece& d) {
  return out << d.kind << " src(" << d.source.x << "," << d.source.y << " " << d.source.width << "x" << d.source.height
             << ") at(" << d.target.left << "," << d.target.top << ".." << d.target.right << "," << d.target.bottom << ")";
}

// A texture of the given size in points with the given quads (and offsets and frame), that
// notes every draw instead of making it.
class RecordingTexture : public Texture2D {
 public:
  static RecordingTexture* create(float width, float height, const std::vector<QuadRect>& quads,
                                  const std::vector<Vector>& offsets = {}, Vector frame = {NAN, NAN}) {
    auto* texture = new RecordingTexture();
    texture->initWithPixels(nullptr, kPixelRGBA8888, static_cast<int32_t>(width), static_cast<int32_t>(height), false, false);
    texture->setQuadsCount(static_cast<int32_t>(quads.size()));
    for (std::size_t i = 0; i < quads.size(); ++i) texture->setQuad(quads[i], static_cast<int32_t>(i));
    for (std::size_t i = 0; i < offsets.size(); ++i) texture->quadOffsets[i] = offsets[i];
    texture->frameWidth = frame.x;
    texture->frameHeight = frame.y;
    return qvAutorelease(texture);
  }

  void drawAt(float x, float y, bool) override {
    draws.push_back({"whole", QuadRect{0, 0, contentWidth, contentHeight}, Rect{x, y, x + contentWidth, y + contentHeight}});
  }
  void drawRegionAt(const QuadRect& region, float x, float y, bool) override {
    draws.push_back({"region", region, Rect{x, y, x + region.width, y + region.height}});
  }
  void drawQuadAt(int32_t quad, float x, float y, bool) override {
    const QuadRect r = quad >= 0 && quad < quadsCount ? quadRects[static_cast<std::size_t>(quad)] : QuadRect();
    draws.push_back({"quad " + std::to_string(quad), r, Rect{x, y, x + r.width, y + r.height}});
  }
  void drawTexturedQuadWithVertices(const Rect& texRect, const Rect& vertexRect, bool) override {
    draws.push_back({"stretched", QuadRect{texRect.left, texRect.top, texRect.right - texRect.left, texRect.bottom - texRect.top},
                     vertexRect});
  }

  std::vector<DrawnPiece> draws;
};

// The application (for getResource) with a plain resource manager, the design screen shown 1:1,
// a fresh render state and recorded blend calls.
class ImageTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    app = new QvF::Application();
    app->resourceMgr = (new ResourceMgr())->init();
    ScreenSizeMgr& screen = ScreenSizeMgr::instance();
    screen.setDesignSize(640, 960);
    screen.setScaleMode(ScreenSizeMgr::kFit);
    screen.setScreenSize(640, 960);
    RenderStateStack::reset();
    GLState::setBackend(&blend);
  }
  void TearDown() override {
    delete app;
    GLState::setBackend(nullptr);
    EngineTest::TearDown();
  }

  // Makes the texture the loaded object of resource id.
  template <class T>
  T* install(int32_t id, T* texture) {
    texture->resourceId = id;
    app->resourceMgr->resources->setObjectAtIndex(texture, id);
    return texture;
  }

  QvF::Application* app = nullptr;
  GLState::Recorder blend;
};
