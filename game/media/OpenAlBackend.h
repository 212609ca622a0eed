#pragma once

#include <AL/alc.h>

#include "game/media/AudioBackend.h"

// The mixer on OpenAL: the default device and one context. OpenAL errors are read and dropped
// after every call, so that a failed call never leaks its error into the next one.
class OpenAlBackend : public AudioBackend {
 public:
  ~OpenAlBackend() override;

  bool openDevice() override;
  void closeDevice() override;
  void suspendContext() override;
  void resumeContext() override;
  // Linux has no shared audio session that would tell: the game's music always plays.
  bool isOtherAudioPlaying() override { return false; }

  uint32_t createBuffer() override;
  void fillBuffer(uint32_t buffer, int32_t format, const void* data, uint32_t size, int32_t frequency) override;
  void deleteBuffer(uint32_t buffer) override;

  uint32_t createSource(float x, float y, float z, float referenceDistance) override;
  void deleteSource(uint32_t source) override;
  void setSourceBuffer(uint32_t source, uint32_t buffer) override;
  void setSourceLooping(uint32_t source, bool looping) override;
  void setSourceGain(uint32_t source, float gain) override;
  void playSource(uint32_t source) override;
  void pauseSource(uint32_t source) override;
  void stopSource(uint32_t source) override;
  SourceState sourceState(uint32_t source) override;
  void queueBuffer(uint32_t source, uint32_t buffer) override;
  std::vector<uint32_t> unqueuePlayedBuffers(uint32_t source) override;

 private:
  ALCdevice* device_ = nullptr;
  ALCcontext* context_ = nullptr;
};
