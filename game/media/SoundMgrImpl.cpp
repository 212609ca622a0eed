/*
 * Plays loaded sounds on a fixed set of mixer sources, with slot 0 kept for music and the later
 * slots shared by effects. A play request looks up the sound, picks a slot, attaches the buffer
 * there and starts the source; a stop empties the slot again. Each slot mirrors what was last told
 * to the mixer, and later choices are made from that mirror, so a change to a source must update
 * both. While suspended, nothing is started or stopped; without a device no buffer is ever
 * attached.
 */
#include "game/media/SoundMgrImpl.h"

#include "game/media/AudioBackend.h"
#include "game/media/OALSound.h"

namespace {

using State = AudioBackend::SourceState;

constexpr float kSourceX = 0.0f;
constexpr float kSourceY = -70.0f;
constexpr float kSourceZ = 25.0f;
constexpr float kReferenceDistance = 50.0f;

}  // namespace

SoundMgrImpl* SoundMgrImpl::initWith(AudioBackend* mixer, const SoundResources* soundResources, int32_t channelCount) {
  QvObject::init();
  backend = mixer;
  resources = soundResources;
  // A negative count gives an empty pool, as zero does; the loops then find no channel and
  // playMusic turns back.
  sources.assign(static_cast<std::size_t>(channelCount > 0 ? channelCount : 0), SourceSlot{});
  disabled = !backend->openDevice();
  if (!disabled) {
    for (SourceSlot& slot : sources) slot.source = backend->createSource(kSourceX, kSourceY, kSourceZ, kReferenceDistance);
  }
  suspended = false;
  return this;
}

void SoundMgrImpl::dealloc() {
  if (!disabled) {
    for (SourceSlot& slot : sources) {
      backend->stopSource(slot.source);
      backend->setSourceBuffer(slot.source, 0);
      backend->deleteSource(slot.source);
    }
  }
  sources.clear();
  QvObject::dealloc();
}

AudioBackend::SourceState SoundMgrImpl::stateOf(SourceSlot& slot) {
  // Only a playing sound without a loop can end unasked, so only then is the mixer queried. The
  // answer is stored: once it says stopped, later calls return that without a query.
  if (slot.state == State::kPlaying && !slot.looping) slot.state = backend->sourceState(slot.source);
  return slot.state;
}

void SoundMgrImpl::playSound(int32_t id, int32_t loops, float volume) {
  if (suspended) return;
  OALSound* sound = resources->loadedSound(id);
  if (!sound) return;
  // The flag lives on the shared sound object and is read back by playOnFreeSource. Loops of 3 or
  // -1 repeat endlessly, while 0 and -2 play once.
  sound->loop = loops > 0 || loops == -1;
  // With 4 channels the range is 1 to 3; with one it is 1 to 0, so no effect plays and channel 0
  // stays the music's.
  playOnFreeSource(id, 1, static_cast<int32_t>(sources.size()) - 1, volume);
}

void SoundMgrImpl::playMusic(int32_t id) {
  if (suspended || disabled || sources.empty() || isPlaying(sources[0])) return;
  // The player's own music wins over the game's.
  if (backend->isOtherAudioPlaying()) return;
  playOnSource(id, 0, true, musicGain);
}

void SoundMgrImpl::playOnFreeSource(int32_t id, int32_t first, int32_t last, float volume) {
  if (suspended || disabled) return;
  const OALSound* sound = resources->loadedSound(id);
  if (!sound) return;
  // A stopped channel that already holds this sound, then a free one, then any stopped one.
  for (int32_t i = first; i <= last; ++i) {
    // The buffer is compared first, so the mixer is asked only about channels holding this sound.
    // Reuse skips attaching the buffer again.
    if (sources[i].buffer == sound->bufferId && stateOf(sources[i]) == State::kStopped) {
      sources[i].gain = volume;
      sources[i].looping = sound->loop;
      backend->setSourceLooping(sources[i].source, sound->loop);
      backend->setSourceGain(sources[i].source, volume);
      playSourceAt(i);
      return;
    }
  }
  for (int32_t i = first; i <= last; ++i) {
    if (sources[i].buffer == 0) return attachAndPlay(sound, i, volume);
  }
  // A sound that ended by itself leaves its buffer attached, so its channel is found here and not
  // above. Paused channels are passed over and can still resume.
  for (int32_t i = first; i <= last; ++i) {
    if (stateOf(sources[i]) == State::kStopped) return attachAndPlay(sound, i, volume);
  }
  // Every channel busy: the effect is dropped, nothing playing is cut.
}

void SoundMgrImpl::attachAndPlay(const OALSound* sound, int32_t channel, float volume) {
  SourceSlot& slot = sources[channel];
  slot.buffer = sound->bufferId;
  slot.gain = volume;
  slot.looping = sound->loop;
  backend->setSourceBuffer(slot.source, sound->bufferId);
  backend->setSourceLooping(slot.source, sound->loop);
  backend->setSourceGain(slot.source, volume);
  playSourceAt(channel);
}

void SoundMgrImpl::playOnSource(int32_t id, int32_t channel, bool looping, float volume) {
  if (suspended || disabled) return;
  OALSound* sound = resources->loadedSound(id);
  if (!sound || channel < 0 || channel >= static_cast<int32_t>(sources.size())) return;
  sound->loop = looping;
  if (sources[channel].buffer != 0) backend->stopSource(sources[channel].source);
  attachAndPlay(sound, channel, volume);
}

void SoundMgrImpl::playSourceAt(int32_t channel) {
  if (suspended) return;
  backend->playSource(sources[channel].source);
  sources[channel].state = State::kPlaying;
}

void SoundMgrImpl::stopSound(int32_t id, int32_t count) {
  if (suspended) return;
  // For music the id only selects the kind: whatever channel 0 holds is stopped, and count is
  // ignored.
  if (isMusic(resources->kindOf(id))) return stopSource(0);
  if (disabled) return;
  const OALSound* sound = resources->loadedSound(id);
  if (!sound) return;
  int32_t stopped = 0;
  for (int32_t i = 0; i < static_cast<int32_t>(sources.size()) && (count == -1 || stopped < count); ++i) {
    if (sources[i].buffer == sound->bufferId && isPlaying(sources[i])) {
      stopSource(i);
      ++stopped;
    }
  }
}

void SoundMgrImpl::stopSource(int32_t channel) {
  if (suspended || channel < 0 || channel >= static_cast<int32_t>(sources.size())) return;
  SourceSlot& slot = sources[channel];
  // Without a device the buffer is still 0, so this test also keeps stopAll and stopMusic from
  // reaching the mixer then.
  if (slot.buffer == 0) return;
  backend->stopSource(slot.source);
  backend->setSourceBuffer(slot.source, 0);
  slot.buffer = 0;
  slot.state = State::kStopped;
}

void SoundMgrImpl::stopMusic() { stopSource(0); }

void SoundMgrImpl::stopAll() {
  for (int32_t i = 0; i < static_cast<int32_t>(sources.size()); ++i) stopSource(i);
}

void SoundMgrImpl::stopAllEffects() {
  for (int32_t i = 1; i < static_cast<int32_t>(sources.size()); ++i) stopSource(i);
}

void SoundMgrImpl::suspend() {
  if (suspended) return;
  suspended = true;
  backend->suspendContext();
}

void SoundMgrImpl::resume() {
  if (!suspended) return;
  // Cleared before the check below, because stopSource does nothing while suspended.
  suspended = false;
  backend->resumeContext();
  // The game's music yields to music the player started meanwhile.
  if (backend->isOtherAudioPlaying()) stopSource(0);
}

void SoundMgrImpl::pauseAll() {
  if (suspended || disabled) return;
  for (SourceSlot& slot : sources) {
    // isPlaying first notices a sound that has just ended; marked as paused, it would start again
    // in resumeAll.
    if (!isPlaying(slot)) continue;
    backend->pauseSource(slot.source);
    slot.state = State::kPaused;
  }
}

void SoundMgrImpl::resumeAll() {
  if (suspended || disabled) return;
  for (SourceSlot& slot : sources) {
    if (slot.state != State::kPaused) continue;
    backend->playSource(slot.source);
    slot.state = State::kPlaying;
  }
}

void SoundMgrImpl::setMusicGain(float gain) {
  // Stored even without a device or channels; playMusic passes it on to the next music.
  musicGain = gain;
  if (disabled || sources.empty()) return;
  sources[0].gain = gain;
  backend->setSourceGain(sources[0].source, gain);
}

void SoundMgrImpl::setVolume(int32_t id, float gain) {
  if (disabled) return;
  const OALSound* sound = resources->loadedSound(id);
  if (!sound) return;
  for (SourceSlot& slot : sources) {
    if (slot.buffer == sound->bufferId && isPlaying(slot)) {
      slot.gain = gain;
      backend->setSourceGain(slot.source, gain);
    }
  }
}
