#include "game/media/SoundMgr.h"

#include "game/media/SoundMgrImpl.h"

int32_t SoundMgr::sourceCount = 36;

SoundMgr* SoundMgr::init() {
  QvObject::init();
  impl = (new SoundMgrImpl())->initWith(sourceCount);
  return this;
}

void SoundMgr::dealloc() {
  qvClear(impl);
  QvObject::dealloc();
}

// Sounds are resources of the resource manager; until it loads them there is nothing to play.
void SoundMgr::playSound(int32_t, int32_t, float) {}

void SoundMgr::suspend() { impl->suspend(); }

void SoundMgr::resume() { impl->resume(); }
