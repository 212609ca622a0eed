#include "qvframework/text/TextInk.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "qvframework/text/Text.h"

namespace TextInk {

namespace {

ElementRect rectThrough(const Matrix3x3& matrix, const BaseElement* element) {
  const float left = element->drawX, top = element->drawY;
  const float xs[4] = {left, left + element->width, left + element->width, left};
  const float ys[4] = {top, top, top + element->height, top + element->height};
  float low[2] = {INFINITY, INFINITY}, high[2] = {-INFINITY, -INFINITY};
  for (int i = 0; i < 4; ++i) {
    float px = xs[i], py = ys[i];
    matrix.transformPoint(px, py);
    low[0] = std::min(low[0], px), low[1] = std::min(low[1], py);
    high[0] = std::max(high[0], px), high[1] = std::max(high[1], py);
  }
  return {low[0], low[1], high[0] - low[0], high[1] - low[1]};
}

struct DrawnTexts {
  bool watched = false;
  std::unordered_map<const Text*, Matrix3x3> matrices;
};

DrawnTexts& drawnTexts() {
  static DrawnTexts texts;
  return texts;
}

const Matrix3x3& matrixOf(const Text* text) {
  const auto& matrices = drawnTexts().matrices;
  const auto found = matrices.find(text);
  return found != matrices.end() ? found->second : text->worldMatrix;
}

// How much wider than in its own units the text was drawn.
float drawnScale(const Text* text) {
  float x0 = 0, y0 = 0, x1 = 1, y1 = 0;
  matrixOf(text).transformPoint(x0, y0);
  matrixOf(text).transformPoint(x1, y1);
  return std::hypot(x1 - x0, y1 - y0);
}

ElementRect placedLine(const Text* text, float inked) {
  const float left = text->alignment == Text::kLeft ? 0 : text->alignment == Text::kCenter ? (text->width - inked) / 2 : text->width - inked;
  const ElementRect rect = rectThrough(matrixOf(text), text);
  const float scale = drawnScale(text);
  return {rect.x + left * scale, rect.y, inked * scale, rect.height};
}

}  // namespace

ElementRect drawnRect(const BaseElement* element) {
  if (const auto* text = dynamic_cast<const Text*>(element)) return rectThrough(matrixOf(text), text);
  return rectThrough(element->worldMatrix, element);
}

void watchDrawnTexts(bool on) {
  drawnTexts().watched = on;
  if (!on) forgetDrawnTexts();
}

void textDrawn(const Text* text, const Matrix3x3& matrix) {
  if (drawnTexts().watched) drawnTexts().matrices[text] = matrix;
}

void forgetDrawnTexts() { drawnTexts().matrices.clear(); }

bool drawnInLastFrame(const Text* text) { return drawnTexts().matrices.count(text) != 0; }

float drawnBoxWidth(const Text* text) { return text->wrapWidth > 0 ? text->wrapWidth * drawnScale(text) : 0; }

ElementRect lettersRect(const Text* text) { return placedLine(text, text->getTextWidth()); }

ElementRect inkRect(const Text* text) { return placedLine(text, std::min(text->getTextWidth(), text->width)); }

bool textsCollide(const ElementRect& a, const ElementRect& b) {
  const float across = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
  const float down = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
  return across > 4 && down > 0.3f * std::min(a.height, b.height);
}

}  // namespace TextInk
