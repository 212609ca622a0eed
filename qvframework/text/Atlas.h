#pragma once

#include <cstdint>
#include <vector>

#include "qvframework/core/QvObject.h"

// Packs rectangles into a bin by the skyline rule: the filled part of the bin is a row of
// stretches (nodes) of their own height; a rectangle goes where its bottom ends highest,
// narrower stretches winning ties, then the leftmost.
class Atlas : public QvObject {
 public:
  struct Rect {
    int32_t x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Rect& o) const { return x == o.x && y == o.y && width == o.width && height == o.height; }
  };
  struct Node {
    int32_t x = 0, y = 0, width = 0;
  };

  virtual Atlas* initWithSize(int32_t width, int32_t height);
  // Where the rectangle went; all four 0 when nothing fits.
  virtual Rect insert(int32_t width, int32_t height);
  // The y at which the rectangle fits with its left edge at node index, or -1.
  virtual int32_t fitAtNode(int32_t index, int32_t width, int32_t height) const;
  // Joins neighbours of equal height.
  virtual void mergeNodes();

  // Sorted by x, touching, covering the bin's width.
  std::vector<Node> nodes;
  int32_t binWidth = 0;
  int32_t binHeight = 0;
};
