#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/media/AudioBackend.h"

// A mixer whose sources change state only when told: playing stays playing until the test
// finishes it, so that channel choices are deterministic.
class FakeAudioBackend : public AudioBackend {
 public:
  struct Source {
    uint32_t buffer = 0;
    bool looping = false;
    float gain = 1.0f;
    SourceState state = SourceState::kInitial;
  };
  struct Buffer {
    int32_t format = 0;
    std::string data;
    int32_t frequency = 0;
  };

  bool openDevice() override { return hasDevice; }
  void closeDevice() override {}
  void suspendContext() override { contextSuspended = true; }
  void resumeContext() override { contextSuspended = false; }
  bool isOtherAudioPlaying() override { return otherAudioPlaying; }

  uint32_t createBuffer() override {
    buffers[nextBuffer] = Buffer{};
    return nextBuffer++;
  }
  void fillBuffer(uint32_t buffer, int32_t format, const void* data, uint32_t size, int32_t frequency) override {
    buffers[buffer] = Buffer{format, std::string(static_cast<const char*>(data), size), frequency};
  }
  void deleteBuffer(uint32_t buffer) override { buffers.erase(buffer); }

  uint32_t createSource(float, float, float, float) override {
    sources.push_back(Source{});
    return static_cast<uint32_t>(sources.size());  // names start at 1
  }
  void deleteSource(uint32_t) override {}
  void setSourceBuffer(uint32_t source, uint32_t buffer) override { at(source).buffer = buffer; }
  void setSourceLooping(uint32_t source, bool looping) override { at(source).looping = looping; }
  void setSourceGain(uint32_t source, float gain) override { at(source).gain = gain; }
  void playSource(uint32_t source) override {
    at(source).state = SourceState::kPlaying;
    played.push_back(source);
  }
  void pauseSource(uint32_t source) override {
    if (at(source).state == SourceState::kPlaying) at(source).state = SourceState::kPaused;
  }
  void stopSource(uint32_t source) override { at(source).state = SourceState::kStopped; }
  SourceState sourceState(uint32_t source) override {
    ++stateQueries[source];
    return at(source).state;
  }

  void queueBuffer(uint32_t source, uint32_t buffer) override { queued[source].push_back(buffer); }
  // Every queued buffer counts as played at once.
  std::vector<uint32_t> unqueuePlayedBuffers(uint32_t source) override {
    std::vector<uint32_t> played;
    played.swap(queued[source]);
    return played;
  }

  // The sound on the source came to its end.
  void finish(uint32_t source) { at(source).state = SourceState::kStopped; }
  Source& at(uint32_t source) { return sources.at(source - 1); }

  bool hasDevice = true;
  bool otherAudioPlaying = false;
  bool contextSuspended = false;
  std::vector<Source> sources;
  std::map<uint32_t, Buffer> buffers;
  std::vector<uint32_t> played;  // sources in the order they were started
  std::map<uint32_t, int32_t> stateQueries;
  std::map<uint32_t, std::vector<uint32_t>> queued;  // streamed buffers by source  // how often each source's state was asked
  uint32_t nextBuffer = 100;
};

// Installs the fake as the shared mixer for the life of the object.
class InstalledFakeAudio {
 public:
  InstalledFakeAudio() { AudioBackend::install(&backend); }
  ~InstalledFakeAudio() { AudioBackend::install(nullptr); }
  FakeAudioBackend backend;
};
