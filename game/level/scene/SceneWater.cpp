// The scene's water and pumps: what loading makes of them, the water's share of the frame, its
// drawing passes (the offscreen pass refracts the whole level below the surface) and clearing.
#include <GLES2/gl2.h>

#include "game/level/scene/GameScene.h"
#include "game/level/objects/Pump.h"
#include "game/level/objects/Water.h"
#include "game/media/LoopedSounds.h"
#include "game/media/SoundMgr.h"
#include "qvframework/app/Application.h"
#include "qvframework/gfx/FramebufferTexture2D.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/WaterDrawer.h"

namespace {

// The refraction starts this far below the surface.
constexpr float kRefractionDepth = 15.0f;
// The frame-rate probe starts after this many frames and judges every kProbeFrames frames.
constexpr int32_t kProbeStartFrame = 20;
constexpr int32_t kProbeFrames = 50;
constexpr float kSlowFramesPerSecond = 50.0f;

}  // namespace

// Static, so the verdict is shared by all scenes and outlasts a level; clearWaterAndPumps resets
// the probe's counters but not this.
bool GameScene::lowFrameRate = false;

void GameScene::setWater(Water* newWater) {
  if (water) trace("level: a later <water> replaces the earlier one");
  qvAssign(water, newWater);
}

void GameScene::addPump(Pump* pump) {
  // This reference is given back in clearWaterAndPumps.
  pumps.push_back(qvRetain(pump));
}

void GameScene::addWater() {
  if (water) addChild(water);
}

void GameScene::clearWaterAndPumps() {
  // The idle loop is stopped while water is still set, because that pointer tells whether there is
  // a loop to stop.
  if (water) {
    QvF::Application* app = QvF::Application::existingInstance();
    if (auto* sounds = app ? dynamic_cast<SoundMgr*>(app->soundMgr) : nullptr) {
      stopLoopedSound(sounds, loopedSounds(), Water::kSoundIdle);
    }
  }
  qvClear(water);
  for (Pump* pump : pumps) pump->release();
  pumps.clear();
  qvClear(waterDrawer);
  qvClear(waterTexture);
  slowProbeFrames = 0;
  slowProbeTime = 0;
}

void GameScene::onBodyDestroyed(SingleBodyObject* object) {
  // Both the water and the held-object record must drop the object once its body is gone.
  if (water) water->forgetObject(object);
  forgetHeldObject(object);
}

void GameScene::regenerateBuffers() {
  if (waterDrawer) waterDrawer->recreateBuffers();
}

void GameScene::updateWater(float dt) {
  if (waterDrawer) waterDrawer->advanceTime(dt);
  if (!water || lowFrameRate) return;
  if (frameCounter == kProbeStartFrame) {
    slowProbeFrames = 0;
    slowProbeTime = 0;
  } else if (frameCounter > kProbeStartFrame) {
    slowProbeTime += dt;
    slowProbeFrames += 1;
    // The counters run on between checks, so the average covers the whole probe. 50 frames in 1.2
    // seconds are compared with 60 and count as slow; 50 in 0.9 seconds are compared with 45 and
    // do not.
    if (slowProbeFrames % kProbeFrames == 0 && slowProbeFrames < kSlowFramesPerSecond * slowProbeTime) {
      lowFrameRate = true;
    }
  }
}

// True means that rendering now goes to waterTexture, and endWaterPass(true) must follow to end
// it.
bool GameScene::beginWaterPass() {
  if (!water) return false;
  // Created before the frame-rate test, since drawBackground uses the drawer even when the
  // offscreen pass is skipped.
  if (!waterDrawer) waterDrawer = (new WaterDrawer())->init();
  if (lowFrameRate || !updateable) return false;
  if (!waterTexture) waterTexture = (new FramebufferTexture2D())->initWithScreenSize();
  if (!waterTexture || !waterTexture->complete) return false;
  waterTexture->beginRendering(true);
  return true;
}

void GameScene::drawBackground(bool offscreen) {
  if (!background) return;
  glDisable(GL_BLEND);
  auto* picture = dynamic_cast<Image*>(background);
  // In the offscreen pass the background is drawn plain, because endWaterPass refracts the
  // finished texture.
  if (water && !offscreen && picture && waterDrawer) {
    waterDrawer->updateForImage(picture, water->getLevel() + kRefractionDepth);
  } else {
    background->draw();
  }
  glEnable(GL_BLEND);
}

void GameScene::endWaterPass(bool offscreen) {
  if (!offscreen) return;
  // Rendering into the texture has to end before the drawer reads from it.
  waterTexture->endRendering();
  glDisable(GL_BLEND);
  waterDrawer->updateIfChanged(waterTexture, water->getLevel() + kRefractionDepth);
  glEnable(GL_BLEND);
}
