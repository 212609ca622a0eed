// Laying out and drawing a paragraph of 200 characters, wrapped at 560 points and centred: in
// the small interface font of the generated bundle (its bitmap font, and the system font that
// wraps it, with Chinese letters from the glyph generator), and in a TrueType font whose glyphs
// are already in the shared pages. Layout alone, then layout and drawing on a headless GLES 2.0
// context (Mesa's software renderer), each frame finished with glFinish.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include "bench/BundleFixture.h"
#include "qvframework/text/Text.h"

namespace {

using bench::Fixture;
using bench::Kind;

// 200 characters of the small font's set.
const char32_t* const kParagraph =
    U"Snip the string to feed the candy to the hungry hero. Collect all three stars on the way, pop bubbles, "
    U"work the pumps and the magic hats, and find the clover on every secret level. Good luck, friends!";
// The same length with Chinese letters the bitmap font lacks.
const char32_t* const kMixedParagraph =
    U"Snip the string to feed the candy to the hungry hero. 收集所有星星 on the way, pop bubbles, work the pumps "
    U"and the magic hats, 找到每个秘密关卡的四叶草! Then share your stars with all of your friends, and play again!!!";

void run(benchmark::State& state, Kind kind, const char32_t* paragraph, bool draw) {
  Fixture fixture(draw);
  if (!fixture.error.empty()) {
    state.SkipWithError(fixture.error.c_str());
    return;
  }
  QvString* string = QvString::newCopy(QvString::createWithUtf32(paragraph, -1));
  Text* text = Text::create()->initWithFont(fixture.font(kind));
  text->retain();
  text->setAlign(Text::kCenter);
  text->setPosition(40, 40);
  text->setStringWithWidth(string, 560);  // glyphs made once, before timing
  for (auto _ : state) {
    text->setStringWithWidth(string, 560);
    if (draw) {
      fixture.beginFrame();
      text->draw();
      glFinish();
    }
    QvAutoreleasePool::drainAndRelease();
  }
  state.counters["lines"] = text->lineCount();
  state.counters["glyphs"] = text->glyphCount;
  text->release();
  string->release();
}

void BM_LayoutParagraphBitmapFont(benchmark::State& state) { run(state, Kind::kBitmap, kParagraph, false); }
void BM_LayoutParagraphSystemFont(benchmark::State& state) { run(state, Kind::kSystem, kMixedParagraph, false); }
void BM_LayoutParagraphTrueType(benchmark::State& state) { run(state, Kind::kTrueType, kParagraph, false); }
void BM_LayoutAndDrawParagraphBitmapFont(benchmark::State& state) { run(state, Kind::kBitmap, kParagraph, true); }
void BM_LayoutAndDrawParagraphSystemFont(benchmark::State& state) { run(state, Kind::kSystem, kMixedParagraph, true); }
void BM_LayoutAndDrawParagraphTrueType(benchmark::State& state) { run(state, Kind::kTrueType, kParagraph, true); }

BENCHMARK(BM_LayoutParagraphBitmapFont)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LayoutParagraphSystemFont)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LayoutParagraphTrueType)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LayoutAndDrawParagraphBitmapFont)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LayoutAndDrawParagraphSystemFont)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LayoutAndDrawParagraphTrueType)->Unit(benchmark::kMicrosecond);

}  // namespace
