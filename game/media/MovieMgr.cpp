#include "game/media/MovieMgr.h"

MovieMgr* MovieMgr::init() {
  QvObject::init();
  return this;
}
