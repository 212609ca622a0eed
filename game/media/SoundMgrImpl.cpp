#include "game/media/SoundMgrImpl.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace {

// The audio libraries print pages of probing errors on a machine without a sound card; the
// game says it once in its own words instead.
class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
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
  static bool said = false;
  if (said) return;
  said = true;
  std::fprintf(stderr, "krel2: no audio device could be opened; the game runs muted\n");
}

}  // namespace

SoundMgrImpl* SoundMgrImpl::initWith(int32_t channelCount) {
  QvObject::init();
  {
    QuietStderr quiet;
    device = alcOpenDevice(nullptr);
    if (device) {
      context = alcCreateContext(device, nullptr);
      if (context) alcMakeContextCurrent(context);
    }
  }
  if (!context) {
    if (device) alcCloseDevice(device);
    device = nullptr;
    sayMutedOnce();
    return this;
  }
  for (int32_t i = 0; i < channelCount; ++i) {
    ALuint source = 0;
    alGenSources(1, &source);
    alSource3f(source, AL_POSITION, 0.0f, -70.0f, 25.0f);
    alSourcef(source, AL_REFERENCE_DISTANCE, 50.0f);
    alGetError();
    sources.push_back(source);
  }
  alGetError();
  suspended = false;
  return this;
}

void SoundMgrImpl::dealloc() {
  if (context) {
    alcMakeContextCurrent(context);
    if (!sources.empty()) alDeleteSources(static_cast<ALsizei>(sources.size()), sources.data());
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
  }
  if (device) alcCloseDevice(device);
  context = nullptr;
  device = nullptr;
  QvObject::dealloc();
}

void SoundMgrImpl::suspend() {
  if (suspended) return;
  suspended = true;
  if (!context) return;
  alcMakeContextCurrent(nullptr);
  alcSuspendContext(context);
  alGetError();
}

void SoundMgrImpl::resume() {
  if (!suspended) return;
  suspended = false;
  if (!context) return;
  alcMakeContextCurrent(context);
  alcProcessContext(context);
  alGetError();
}
