#pragma once

#include <cstdint>

#include "qvframework/visual/BaseElement.h"

struct Episode;

// An episode's picture in its cell: a busy spinner until the picture has settled, then the
// picture stretched to the cell, or the episode's title when there is no picture.
class EpisodeElement : public BaseElement {
 public:
  // The episode's number; the element asks the episode list for it at each update.
  static EpisodeElement* create(int32_t number);
  void update(float dt) override;

  bool pictureShown() const { return pictureShown_; }
  bool showsFallbackTitle() const { return fallbackTitle_ != nullptr; }

 private:
  int32_t number_ = -1;
  bool pictureShown_ = false;
  BaseElement* spinner_ = nullptr;        // in the tree
  BaseElement* fallbackTitle_ = nullptr;  // in the tree, or null
};
