#pragma once

#include "qvframework/resources/ResourceMgr.h"

// The game's resource manager: the catalogue's table, the point scale of each resolution class
// and the class of this screen. (So far its set-up; the game's own resource rules come with the
// screens that use them.)
class Krel2ResourceMgr : public ResourceMgr {
 public:
  // The screen-size manager must know the drawable size: it chooses the class.
  Krel2ResourceMgr* init() override;
};
