/*
 * Builds an element with two timelines that drive the volume of the current music track. The first
 * takes it from 1 down to 0, the second from 0.5 up to 1. Their callbacks all go through
 * setVolume, which looks up the sound service and the track afresh on each call.
 */
#include "game/play/MusicFader.h"

#include "game/media/SoundMgr.h"
#include "game/prefs/PreferenceKeys.h"
#include "qvframework/app/Application.h"
#include "qvframework/core/MediaServices.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/resources/ResourceMgr.h"
#include "qvframework/visual/Timeline.h"

MusicFader* MusicFader::create(int32_t firstTrack) {
  auto* fader = new MusicFader();
  fader->init();
  fader->firstTrack_ = firstTrack;
  // Each timeline runs p from 0 to its end value over a second; the volume follows p.
  const struct {
    float end;
    float (*volume)(float p);
  } fades[] = {{1.0f, [](float p) { return 1.0f - p; }}, {0.5f, [](float p) { return p + 0.5f; }}};
  for (const auto& fade : fades) {
    Timeline* timeline = Timeline::createWithMaxKeyFrames(2);
    timeline->loopCount = 0;
    // Copied into locals and captured by value, because the callbacks outlive the table above.
    auto toVolume = fade.volume;
    const float end = fade.end;
    timeline->addKeyFrame(KeyFrame::makeCallback(0.0f, TRANSITION_IMMEDIATE, nullptr, nullptr, 0.0f));
    timeline->addKeyFrame(KeyFrame::makeCallback(
        kSeconds, TRANSITION_LINEAR, [fader, toVolume](float p) { fader->setVolume(toVolume(p)); },
        [fader, toVolume, end](float) { fader->setVolume(toVolume(end)); }, end));
    fader->addTimeline(timeline);
  }
  return qvAutorelease(fader);
}

void MusicFader::setVolume(float volume) const {
  auto* sounds = dynamic_cast<SoundMgr*>(QvF::installedSoundService());
  QvF::Application* application = QvF::Application::instance();
  if (!sounds || !application || !application->resourceMgr) return;
  // The preference is an offset from the first track, taken as 0 when there are no preferences.
  const int32_t track = firstTrack_ + (Preferences::sharedInstance ? Preferences::sharedInstance->getInt(PREFS_GAME_MUSIC) : 0);
  // A fade while the track is not loaded changes nothing.
  if (!application->resourceMgr->getResource(track)) return;
  sounds->setSoundVolume(track, volume);
}
