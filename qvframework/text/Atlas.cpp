/*
 * Finds room for rectangles one at a time and never moves those already placed. insert asks
 * fitAtNode for a position at each node, takes the best, then raises the skyline there and trims
 * what it covers, so that the nodes stay sorted and gapless for the next call. initWithSize has to
 * run first.
 */
#include "qvframework/text/Atlas.h"

#include <algorithm>
#include <climits>

Atlas* Atlas::initWithSize(int32_t width, int32_t height) {
  QvObject::init();
  binWidth = width;
  binHeight = height;
  nodes.assign(1, Node{0, 0, width});
  return this;
}

int32_t Atlas::fitAtNode(int32_t index, int32_t width, int32_t height) const {
  const Node& node = nodes[static_cast<std::size_t>(index)];
  if (node.x + width > binWidth) return -1;
  int32_t y = node.y;
  if (width <= 0) return y;
  int32_t widthLeft = width;
  // The rectangle rests on the largest y it spans. With nodes 30 wide at y 10 and 70 wide at y 0,
  // a width of 40 gets y 10 at node 0 and y 0 at node 1.
  for (std::size_t i = static_cast<std::size_t>(index); i < nodes.size(); ++i) {
    y = std::max(y, nodes[i].y);
    if (y + height > binHeight) return -1;
    widthLeft -= nodes[i].width;
    if (widthLeft <= 0) return y;
  }
  return -1;
}

Atlas::Rect Atlas::insert(int32_t width, int32_t height) {
  // An empty rectangle would leave a stretch of no width behind.
  if (width <= 0 || height <= 0) return Rect{};
  int32_t bestBottom = INT_MAX;
  int32_t bestNodeWidth = INT_MAX;
  int32_t bestIndex = -1;
  int32_t bestX = 0;
  int32_t bestY = 0;
  for (int32_t i = 0; i < static_cast<int32_t>(nodes.size()); ++i) {
    const int32_t y = fitAtNode(i, width, height);
    if (y < 0) continue;
    const int32_t bottom = y + height;
    const Node& node = nodes[static_cast<std::size_t>(i)];
    if (bottom < bestBottom || (bottom == bestBottom && node.width < bestNodeWidth)) {
      bestIndex = i;
      bestX = node.x;
      bestY = y;
      bestBottom = bottom;
      bestNodeWidth = node.width;
    }
  }
  if (bestIndex < 0) return Rect{};

  nodes.insert(nodes.begin() + bestIndex, Node{bestX, bestY + height, width});
  // The stretches now under the new one lose what it covers.
  const int32_t right = bestX + width;
  // In a fresh bin 100 wide, inserting 30 x 10 puts {0, 10, 30} before {0, 0, 100}, which becomes
  // {30, 0, 70}. A stretch covered whole is erased, and i then already names the one after it.
  for (std::size_t i = static_cast<std::size_t>(bestIndex) + 1; i < nodes.size();) {
    Node& next = nodes[i];
    if (next.x >= right) break;
    const int32_t covered = right - next.x;
    next.x += covered;
    next.width -= covered;
    if (next.width > 0) break;
    nodes.erase(nodes.begin() + static_cast<std::ptrdiff_t>(i));
  }
  mergeNodes();
  return Rect{bestX, bestY, width, height};
}

void Atlas::mergeNodes() {
  // i stays put after a join, so a run of three equal heights becomes one node.
  for (std::size_t i = 0; i + 1 < nodes.size();) {
    if (nodes[i].y == nodes[i + 1].y) {
      nodes[i].width += nodes[i + 1].width;
      nodes.erase(nodes.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    } else {
      ++i;
    }
  }
}
