#pragma once

#include "qvframework/visual/BaseElement.h"

class MapElement;

// A debugging view of the whole world map element (backgrounds, ropes, every node, the solo
// items, the sign and the hero) at a given scroll, over a grey ground, without the map screen.
class MapSheet : public BaseElement {
 public:
  // scrollX < 0: the scroll that keeps the hero in view.
  static MapSheet* createWithScroll(float scrollX);

  void draw() override;
  void onViewShown() override;

 private:
  void placeScroll();

  MapElement* map_ = nullptr;  // a child
  float scrollX_ = -1;
};
