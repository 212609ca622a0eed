#pragma once

#include <AL/alc.h>

#include <cstdint>
#include <vector>

#include "qvframework/core/QvObject.h"

// The sound manager's OpenAL side: the device, the context and one source per channel.
class SoundMgrImpl : public QvObject {
 public:
  // Opens the default device; without one the game runs muted (said once on stderr).
  SoundMgrImpl* initWith(int32_t channelCount);
  void dealloc() override;

  void suspend();
  void resume();

  bool isMuted() const { return context == nullptr; }

  ALCcontext* context = nullptr;
  ALCdevice* device = nullptr;
  std::vector<uint32_t> sources;
  bool suspended = false;
};
