/*
 * Carries out the mixer interface with OpenAL calls on one device and one context, and holds the
 * pointer that lets another backend take over. openDevice has to succeed first, because the buffer
 * and source calls act on the current context, and between suspendContext and resumeContext none
 * is current. Since errors are dropped, a caller sees a failed call only in its result, such as a
 * name of 0.
 */
#include "game/media/OpenAlBackend.h"

#include <AL/al.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace {

// The audio libraries print pages of probing errors on a machine without a sound card; the
// game says it once in its own words instead.
class QuietStderr {
 public:
  // Works on the descriptor itself, so output from C libraries is caught too, and for the whole
  // process while the object lives. The flush sends out earlier text before the switch.
  QuietStderr() {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    // Without a saved copy stderr could not be restored, so it is then left alone.
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietStderr() {
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

void sayMutedOnce() {
  static std::atomic<bool> said{false};
  // exchange answers the old value, so even with several threads here just one prints.
  if (said.exchange(true)) return;
  std::fprintf(stderr, "krel2: no audio device could be opened; the game runs muted\n");
}

std::atomic<AudioBackend*> installed{nullptr};

}  // namespace

AudioBackend* AudioBackend::shared() {
  // Constructed on the first call, even when another backend is installed; that opens no device.
  static OpenAlBackend openAl;
  AudioBackend* backend = installed.load();
  return backend ? backend : &openAl;
}

// The pointer is stored without ownership: the backend must outlive its installation, and null
// brings the OpenAL one back.
void AudioBackend::install(AudioBackend* backend) { installed.store(backend); }

OpenAlBackend::~OpenAlBackend() { closeDevice(); }

bool OpenAlBackend::openDevice() {
  if (context_) return true;
  {
    // The inner block restores stderr before sayMutedOnce, whose message would otherwise be lost
    // too.
    QuietStderr quiet;
    device_ = alcOpenDevice(nullptr);
    if (device_) {
      context_ = alcCreateContext(device_, nullptr);
      if (context_) alcMakeContextCurrent(context_);
    }
  }
  if (!context_) {
    // A device without a context is closed again, so both members are null and a later call starts
    // afresh.
    if (device_) alcCloseDevice(device_);
    device_ = nullptr;
    sayMutedOnce();
    return false;
  }
  alGetError();
  return true;
}

void OpenAlBackend::closeDevice() {
  if (context_) {
    // The order matters: a context must not be current when destroyed, and must be gone before its
    // device closes.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
  }
  if (device_) alcCloseDevice(device_);
  context_ = nullptr;
  device_ = nullptr;
}

void OpenAlBackend::suspendContext() {
  if (!context_) return;
  alcMakeContextCurrent(nullptr);
  alcSuspendContext(context_);
  alGetError();
}

void OpenAlBackend::resumeContext() {
  if (!context_) return;
  alcMakeContextCurrent(context_);
  alcProcessContext(context_);
  alGetError();
}

uint32_t OpenAlBackend::createBuffer() {
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  alGetError();
  return buffer;
}

void OpenAlBackend::fillBuffer(uint32_t buffer, int32_t format, const void* data, uint32_t size, int32_t frequency) {
  alBufferData(buffer, format, data, static_cast<ALsizei>(size), frequency);
  alGetError();
}

void OpenAlBackend::deleteBuffer(uint32_t buffer) {
  // OpenAL refuses to delete a buffer still attached to a source, and that error is dropped here,
  // so detach it first.
  alDeleteBuffers(1, &buffer);
  alGetError();
}

uint32_t OpenAlBackend::createSource(float x, float y, float z, float referenceDistance) {
  ALuint source = 0;
  alGenSources(1, &source);
  alSource3f(source, AL_POSITION, x, y, z);
  alSourcef(source, AL_REFERENCE_DISTANCE, referenceDistance);
  alGetError();
  return source;
}

void OpenAlBackend::deleteSource(uint32_t source) {
  alDeleteSources(1, &source);
  alGetError();
}

void OpenAlBackend::setSourceBuffer(uint32_t source, uint32_t buffer) {
  // Buffer 0 detaches what the source holds. OpenAL refuses the change while the source is playing
  // or paused, so stop it first.
  alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
  alGetError();
}

void OpenAlBackend::setSourceLooping(uint32_t source, bool looping) {
  alSourcei(source, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
  alGetError();
}

void OpenAlBackend::setSourceGain(uint32_t source, float gain) {
  alSourcef(source, AL_GAIN, gain);
  alGetError();
}

void OpenAlBackend::playSource(uint32_t source) {
  alSourcePlay(source);
  alGetError();
}

void OpenAlBackend::pauseSource(uint32_t source) {
  alSourcePause(source);
  alGetError();
}

void OpenAlBackend::stopSource(uint32_t source) {
  alSourceStop(source);
  alGetError();
}

AudioBackend::SourceState OpenAlBackend::sourceState(uint32_t source) {
  ALint state = AL_INITIAL;
  alGetSourcei(source, AL_SOURCE_STATE, &state);
  alGetError();
  switch (state) {
    case AL_PLAYING:
      return SourceState::kPlaying;
    case AL_PAUSED:
      return SourceState::kPaused;
    case AL_STOPPED:
      return SourceState::kStopped;
    default:
      return SourceState::kInitial;
  }
}

void OpenAlBackend::queueBuffer(uint32_t source, uint32_t buffer) {
  ALuint name = buffer;
  alSourceQueueBuffers(source, 1, &name);
  alGetError();
}

std::vector<uint32_t> OpenAlBackend::unqueuePlayedBuffers(uint32_t source) {
  // Stays 0 if the query fails, which gives an empty list. The names returned are only unqueued,
  // not deleted, so the caller can refill them.
  ALint played = 0;
  alGetSourcei(source, AL_BUFFERS_PROCESSED, &played);
  std::vector<ALuint> names(static_cast<std::size_t>(std::max<ALint>(played, 0)));
  if (!names.empty()) alSourceUnqueueBuffers(source, static_cast<ALsizei>(names.size()), names.data());
  alGetError();
  return std::vector<uint32_t>(names.begin(), names.end());
}
