#pragma once

#include <cstdint>

#include "qvframework/visual/BaseElement.h"

// A debugging view of one element file: its tree in the middle of the screen over a grey
// ground, playing one timeline (looping it) or each of its timelines in turn, so that what was
// authored can be looked at.
class ElementSheet : public BaseElement {
 public:
  // Loads the images the file draws and then the file through the application's resource
  // manager; the sheet is empty (and says so) when the file does not load.
  static ElementSheet* createWithResource(int32_t resourceId, int32_t timeline);

  void update(float dt) override;
  void draw() override;

 private:
  void playNext();

  BaseElement* tree_ = nullptr;  // a child
  int32_t fixedTimeline_ = -1;
  int32_t playing_ = -1;
  int32_t slots_ = 0;
};
