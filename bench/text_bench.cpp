// Laying out and drawing a paragraph of 200 characters, wrapped at 560 points and centred: in
// the small interface font of the generated bundle (its bitmap font, and the system font that
// wraps it, with Chinese letters from the glyph generator), and in a TrueType font whose glyphs
// are already in the shared pages. Layout alone, then layout and drawing on a headless GLES 2.0
// context (Mesa's software renderer), each frame finished with glFinish.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <memory>
#include <string>

#include "game/PreferenceKeys.h"
#include "game/resources/Krel2ResourceMgr.h"
#include "game/resources/ResourceIds.h"
#include "platform/Paths.h"
#include "qvframework/app/Application.h"
#include "qvframework/app/linux/SdlSurface.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/core/QvData.h"
#include "qvframework/core/QvString.h"
#include "qvframework/gfx/RenderStateStack.h"
#include "qvframework/text/FontTTF.h"
#include "qvframework/text/FontTexture2D.h"
#include "qvframework/text/Text.h"
#include "qvframework/visual/ScreenSizeMgr.h"

namespace {

constexpr int32_t kTrueTypeFile = 300;  // a data slot the bench fills with DejaVu Sans

// 200 characters of the small font's set.
const char32_t* const kParagraph =
    U"Snip the string to feed the candy to the hungry hero. Collect all three stars on the way, pop bubbles, "
    U"work the pumps and the magic hats, and find the clover on every secret level. Good luck, friends!";
// The same length with Chinese letters the bitmap font lacks.
const char32_t* const kMixedParagraph =
    U"Snip the string to feed the candy to the hungry hero. 收集所有星星 on the way, pop bubbles, work the pumps "
    U"and the magic hats, 找到每个秘密关卡的四叶草! Then share your stars with all of your friends, and play again!!!";

enum class Kind { kBitmap, kSystem, kTrueType };

// The game's resource manager on the bundle with the small font loaded, a TrueType font, and
// optionally a headless GL surface to draw on.
class Fixture {
 public:
  explicit Fixture(bool withGl) {
    QvAutoreleasePool::drain(false);
    if (withGl) {
      QvF::Linux::SdlSurface::Options options;
      options.headless = true;
      surface_ = QvF::Linux::SdlSurface::open(options, error);
      if (!surface_) return;
      surface_->createRenderbuffers(640, 960);
      surface_->bindFramebuffer();
    }
    Platform::setBundleDirectory(KREL2_BUNDLE_DIR);
    ScreenSizeMgr& screen = ScreenSizeMgr::instance();
    screen.setDesignSize(640, 960);
    screen.setScreenSize(640, 960);
    prefs_ = (new Preferences())->init();
    Preferences::sharedInstance = prefs_;
    prefs_->setString(U"en"_qs, PREFS_LOCALE, false);
    app_ = new QvF::Application();
    app_->resourceMgr = (new Krel2ResourceMgr())->init();
    FontTextureFactory::instance();
    const int32_t fonts[] = {FONT_SMALL, -1};
    app_->resourceMgr->queueResources(fonts);
    app_->resourceMgr->loadQueuedResources(true);
    app_->resourceMgr->resources->setObjectAtIndex(
        QvData::createWithContentsOfFile(U"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"_qs), kTrueTypeFile);
    trueType_ = (new FontTTF())->init();
    trueType_->addFace(kTrueTypeFile, 30, nullptr, 0, 0);
    if (!app_->resourceMgr->ResourceMgr::getResource(FONT_SMALL)) error = "the small font did not load (is the bundle built?)";
  }
  ~Fixture() {
    qvClear(trueType_);
    Krel2ResourceMgr::releaseFontWrappers();
    delete app_;
    Preferences::sharedInstance = nullptr;
    qvClear(prefs_);
    QvAutoreleasePool::drainAndRelease();
    Platform::setBundleDirectory("");
  }

  FontGeneric* font(Kind kind) const {
    switch (kind) {
      case Kind::kBitmap:
        return dynamic_cast<FontGeneric*>(app_->resourceMgr->ResourceMgr::getResource(FONT_SMALL));
      case Kind::kSystem:
        return dynamic_cast<FontGeneric*>(app_->resourceMgr->getResource(FONT_SMALL));
      default:
        return trueType_;
    }
  }
  void beginFrame() const {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, 640, 960);
    RenderStateStack::reset();
  }

  std::string error;

 private:
  std::unique_ptr<QvF::Linux::SdlSurface> surface_;
  Preferences* prefs_ = nullptr;
  QvF::Application* app_ = nullptr;
  FontTTF* trueType_ = nullptr;
};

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
