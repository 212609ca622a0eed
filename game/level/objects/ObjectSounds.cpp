/*
 * Routes the level objects' sounds to the installed service. One-shot sounds need only the service
 * interface, while stopping and looping go through manager(), which gives null when the service is
 * not a SoundMgr.
 */
#include "game/level/objects/ObjectSounds.h"

#include "game/media/LoopedSounds.h"
#include "game/media/SoundMgr.h"
#include "qvframework/core/MediaServices.h"
#include "qvframework/core/QvRandom.h"

namespace ObjectSounds {

SoundMgr* manager() { return dynamic_cast<SoundMgr*>(QvF::installedSoundService()); }

void play(int32_t id, float volume) {
  if (QvF::SoundService* sounds = QvF::installedSoundService()) sounds->playSound(id, 0, volume);
}

void stop(int32_t id, int32_t count) {
  if (SoundMgr* sounds = manager()) sounds->stopSound(id, count);
}

void playOneOf(int32_t firstId, int32_t count) {
  // With firstId 10 and count 3 the take is 10, 11 or 12.
  play(firstId + static_cast<int32_t>(QvF::Random::uniform(static_cast<uint32_t>(count))));
}

void playLooped(int32_t id) { playLoopedSound(manager(), loopedSounds(), id); }

void stopLooped(int32_t id) { stopLoopedSound(manager(), loopedSounds(), id); }

}  // namespace ObjectSounds
