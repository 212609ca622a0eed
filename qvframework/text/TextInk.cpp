/*
 * Maps element boxes to screen rectangles and judges whether two of them overlap. drawnRect sends
 * the box through the world matrix, placedLine puts the widest line inside the result, and
 * textsCollide compares two such rectangles.
 */
#include "qvframework/text/TextInk.h"

#include <algorithm>
#include <cmath>

#include "qvframework/text/Text.h"

namespace TextInk {

ElementRect drawnRect(const BaseElement* element) {
  const float left = element->drawX, top = element->drawY;
  const float xs[4] = {left, left + element->width, left + element->width, left};
  const float ys[4] = {top, top, top + element->height, top + element->height};
  float low[2] = {INFINITY, INFINITY}, high[2] = {-INFINITY, -INFINITY};
  // Under rotation or mirroring any corner can be the extreme one, so all four are mapped.
  for (int i = 0; i < 4; ++i) {
    float px = xs[i], py = ys[i];
    element->worldMatrix.transformPoint(px, py);
    low[0] = std::min(low[0], px), low[1] = std::min(low[1], py);
    high[0] = std::max(high[0], px), high[1] = std::max(high[1], py);
  }
  return {low[0], low[1], high[0] - low[0], high[1] - low[1]};
}

namespace {

// For a box 200 wide drawn 400 wide, a centred line of 100 starts 100 in and is 200 wide; one of
// 260 starts at -60 and overhangs both sides.
ElementRect placedLine(const Text* text, float inked) {
  const float left = text->alignment == Text::kLeft ? 0 : text->alignment == Text::kCenter ? (text->width - inked) / 2 : text->width - inked;
  ElementRect rect = drawnRect(text);
  const float scale = text->width > 0 ? rect.width / text->width : 1;
  return {rect.x + left * scale, rect.y, inked * scale, rect.height};
}

}  // namespace

ElementRect lettersRect(const Text* text) { return placedLine(text, text->getTextWidth()); }

ElementRect inkRect(const Text* text) { return placedLine(text, std::min(text->getTextWidth(), text->width)); }

bool textsCollide(const ElementRect& a, const ElementRect& b) {
  const float across = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
  const float down = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
  // Rectangles that lie apart give a negative overlap; heights 20 and 40 must share more than 6.
  return across > 4 && down > 0.3f * std::min(a.height, b.height);
}

}  // namespace TextInk
