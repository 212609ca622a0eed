#pragma once

#include <cstdint>
#include <vector>

// The mixer the sound code plays through: OpenAL in the game (OpenAlBackend), a scripted fake in
// tests. Names are OpenAL's: 0 is no buffer and no source. Thread-safe where OpenAL is: sound
// buffers are made on the resource loader's thread, sources are driven on the main thread.
class AudioBackend {
 public:
  enum class SourceState { kInitial, kPlaying, kPaused, kStopped };
  // OpenAL buffer formats.
  static constexpr int32_t kFormatMono8 = 0x1100;
  static constexpr int32_t kFormatMono16 = 0x1101;
  static constexpr int32_t kFormatStereo8 = 0x1102;
  static constexpr int32_t kFormatStereo16 = 0x1103;

  virtual ~AudioBackend() = default;

  // The one the game's sounds use; the OpenAL one unless a test installed another.
  static AudioBackend* shared();
  // Null puts the OpenAL one back.
  static void install(AudioBackend* backend);

  // Opens the default device with a current context; false (said once) when there is none.
  virtual bool openDevice() = 0;
  virtual void closeDevice() = 0;
  virtual void suspendContext() = 0;
  virtual void resumeContext() = 0;
  // Whether another application's audio is playing now (the game's music then keeps quiet).
  virtual bool isOtherAudioPlaying() = 0;

  virtual uint32_t createBuffer() = 0;
  virtual void fillBuffer(uint32_t buffer, int32_t format, const void* data, uint32_t size, int32_t frequency) = 0;
  virtual void deleteBuffer(uint32_t buffer) = 0;

  // A source at the position with the reference distance.
  virtual uint32_t createSource(float x, float y, float z, float referenceDistance) = 0;
  virtual void deleteSource(uint32_t source) = 0;
  virtual void setSourceBuffer(uint32_t source, uint32_t buffer) = 0;
  virtual void setSourceLooping(uint32_t source, bool looping) = 0;
  virtual void setSourceGain(uint32_t source, float gain) = 0;
  virtual void playSource(uint32_t source) = 0;
  virtual void pauseSource(uint32_t source) = 0;
  virtual void stopSource(uint32_t source) = 0;
  virtual SourceState sourceState(uint32_t source) = 0;
  // Streaming: buffers queued on a source play one after another; those played come back to be
  // filled again or deleted.
  virtual void queueBuffer(uint32_t source, uint32_t buffer) = 0;
  virtual std::vector<uint32_t> unqueuePlayedBuffers(uint32_t source) = 0;
};
