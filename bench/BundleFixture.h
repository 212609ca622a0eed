/*
 * Sets up the engine's process-wide state for one benchmark and takes most of it down when the
 * Fixture goes out of scope. The bundle directory, screen sizes and shared Preferences are global,
 * so two fixtures must not be alive at once. Failures are not thrown: the constructor leaves a
 * message in error, which the caller reads before asking for a font. With a GL surface, beginFrame
 * then starts each frame.
 */
#pragma once
// The game's resource manager on the generated bundle with the small interface font loaded, a
// TrueType font, and optionally a headless GLES 2.0 surface (Mesa's software renderer) to draw
// on: what the benchmarks that draw the game's text and images share.
#include <GLES2/gl2.h>

#include <memory>
#include <string>

#include "game/prefs/PreferenceKeys.h"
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
#include "qvframework/visual/ScreenSizeMgr.h"

namespace bench {

constexpr int32_t kTrueTypeFile = 300;  // a data slot the fixture fills with DejaVu Sans

enum class Kind { kBitmap, kSystem, kTrueType };

class Fixture {
 public:
  explicit Fixture(bool withGl) {
    QvAutoreleasePool::drain(false);
    if (withGl) {
      QvF::Linux::SdlSurface::Options options;
      options.headless = true;
      surface_ = QvF::Linux::SdlSurface::open(options, error);
      // app_ stays null here, so font must not be called; the destructor still runs, as the
      // constructor has returned normally.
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
    // The call gets no length, so -1 ends the list.
    const int32_t fonts[] = {FONT_SMALL, -1};
    app_->resourceMgr->queueResources(fonts);
    app_->resourceMgr->loadQueuedResources(true);
    // The slot is filled before addFace, which names the font data by this number.
    app_->resourceMgr->resources->setObjectAtIndex(
        QvData::createWithContentsOfFile(U"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"_qs), kTrueTypeFile);
    trueType_ = (new FontTTF())->init();
    trueType_->addFace(kTrueTypeFile, 30, nullptr, 0, 0);
    if (!app_->resourceMgr->ResourceMgr::getResource(FONT_SMALL)) error = "the small font did not load (is the bundle built?)";
  }
  // Members are destroyed after this body, so surface_ outlives the fonts and resources released
  // here.
  ~Fixture() {
    qvClear(trueType_);
    Krel2ResourceMgr::releaseFontWrappers();
    delete app_;
    Preferences::sharedInstance = nullptr;
    qvClear(prefs_);
    QvAutoreleasePool::drainAndRelease();
    Platform::setBundleDirectory("");
  }

  // kBitmap's qualified call goes straight to the base class's lookup, while kSystem uses the
  // manager's ordinary one. A resource that is not a FontGeneric gives null.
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
    // Blending for premultiplied alpha, set again each frame because drawing may change it.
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

}  // namespace bench
