// A busy screen drawn frame after frame on a headless GLES 2.0 context: 2,000 images over 10
// atlases (runs of 20 images per atlas, a few of them in other blend modes) and 50 text labels
// in the small interface font. Once drawing each image on its own, once with the frame's
// automatic batching; CPU time is the drawing thread's, draw calls are counted per frame.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <string>
#include <vector>

#include "bench/BundleFixture.h"
#include "qvframework/gfx/DrawStats.h"
#include "qvframework/gfx/GLPrimitives.h"
#include "qvframework/gfx/GLState.h"
#include "qvframework/gfx/Texture2D.h"
#include "qvframework/text/Text.h"
#include "qvframework/visual/Image.h"

namespace {

constexpr int kAtlases = 10;
constexpr int kImages = 2000;
constexpr int kRun = 20;  // consecutive images on one atlas
constexpr int kLabels = 50;

Texture2D* atlas(int index) {
  std::vector<uint8_t> pixels(32 * 32 * 4);
  for (std::size_t i = 0; i < pixels.size(); i += 4) {
    pixels[i] = static_cast<uint8_t>(index * 25);
    pixels[i + 1] = static_cast<uint8_t>(255 - index * 25);
    pixels[i + 2] = static_cast<uint8_t>(i % 256);
    pixels[i + 3] = 255;
  }
  return (new Texture2D())->initWithPixels(pixels.data(), kPixelRGBA8888, 32, 32, true, true);
}

BaseElement* busyScreen(FontGeneric* font, std::vector<Texture2D*>& textures) {
  for (int i = 0; i < kAtlases; ++i) textures.push_back(atlas(i));
  auto* root = (new BaseElement())->init();
  for (int i = 0; i < kImages; ++i) {
    Image* image = Image::createWithTexture(textures[static_cast<std::size_t>((i / kRun) % kAtlases)]);
    image->setPosition(static_cast<float>((i * 13) % 600), static_cast<float>((i * 7) % 920));
    if (i % 400 == 399) image->blendMode = GLState::kBlendAdditive;  // a few blend changes
    root->addChild(image);
  }
  for (int i = 0; i < kLabels; ++i) {
    Text* label = Text::create()->initWithFont(font);
    label->setString(QvString::createWithStdString("Level " + std::to_string(i + 1) + " - 3 stars"));
    label->setPosition(20, static_cast<float>(18 * i));
    root->addChild(label);
  }
  return root;
}

void BusyScreen(benchmark::State& state) {
  const bool batching = state.range(0) != 0;
  bench::Fixture fixture(true);
  if (!fixture.error.empty()) {
    state.SkipWithError(fixture.error.c_str());
    return;
  }
  std::vector<Texture2D*> textures;
  BaseElement* root = busyScreen(fixture.font(bench::Kind::kBitmap), textures);
  int64_t drawCalls = 0;
  for (auto _ : state) {
    fixture.beginFrame();
    DrawStats::reset();
    if (batching) beginAutoBatching();
    root->draw();
    if (batching) endAutoBatching();
    drawCalls = DrawStats::current().drawCalls;
    state.PauseTiming();
    glFinish();  // the software renderer's own work stays out of the drawing thread's time
    state.ResumeTiming();
  }
  state.counters["draw_calls"] = static_cast<double>(drawCalls);
  state.SetLabel(batching ? "automatic batching" : "one draw per image");
  root->release();
  for (Texture2D* texture : textures) texture->release();
  QvAutoreleasePool::drainAndRelease();
}

BENCHMARK(BusyScreen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
