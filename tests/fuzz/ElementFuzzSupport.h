#pragma once

#include "qvframework/visual/BaseElement.h"
#include "qvframework/visual/Timeline.h"

// Plays the first timeline slots of a built tree for a few frames, as a screen would.
inline void playBuiltTree(BaseElement* root) {
  if (!root) return;
  for (int32_t index = 0; index < 4; ++index) {
    root->playTimelineRecursively(index);
    for (int frame = 0; frame < 8; ++frame) root->update(0.1f);
    root->stopTimelineRecursively(index);
  }
  root->copy(true, true, false);
}
