/*
 * Draws rectangles and glyph coverage into one premultiplied RGBA buffer. fillRect and
 * blendCoverage first cut their area to the canvas with intersect, then pass pixels to blendPixel,
 * which has no bounds check of its own; strokeRect is built from fillRect. straightPixels converts
 * a copy, so drawing can go on after it.
 */
#include "tools/bundle/Canvas.h"

#include <algorithm>
#include <utility>

namespace Bundle {
namespace {

// Areas that do not meet give size 0, not a negative one: x spans 0..10 and 15..20 give x0 15, x1
// 10 and width 0, so the callers' loops do nothing.
PixelRect intersect(const PixelRect& a, const PixelRect& b) {
  const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  return PixelRect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

}  // namespace

Canvas::Canvas(int width, int height, Rgba fill)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height * 4) {
  const uint8_t premultiplied[4] = {static_cast<uint8_t>(fill.r * fill.a / 255), static_cast<uint8_t>(fill.g * fill.a / 255),
                                    static_cast<uint8_t>(fill.b * fill.a / 255), fill.a};
  for (std::size_t i = 0; i < pixels_.size(); i += 4) std::copy(premultiplied, premultiplied + 4, pixels_.begin() + i);
}

Canvas::Canvas(int width, int height, std::vector<uint8_t> premultipliedPixels)
    : width_(width), height_(height), pixels_(std::move(premultipliedPixels)) {
  // A buffer of another length is cut or padded with zero bytes, so the drawing loops stay inside
  // it.
  pixels_.resize(static_cast<std::size_t>(width) * height * 4);
}

void Canvas::blendPixel(uint8_t* p, Rgba color, int coverage) {
  // Source-over of a premultiplied source: out = src + dst × (1 − src alpha).
  const int alpha = color.a * coverage / 255;
  // alpha and keep add up to 255, so an opaque pixel stays opaque; adding 127 rounds to nearest.
  const int keep = 255 - alpha;
  p[0] = static_cast<uint8_t>((color.r * alpha + p[0] * keep + 127) / 255);
  p[1] = static_cast<uint8_t>((color.g * alpha + p[1] * keep + 127) / 255);
  p[2] = static_cast<uint8_t>((color.b * alpha + p[2] * keep + 127) / 255);
  p[3] = static_cast<uint8_t>((255 * alpha + p[3] * keep + 127) / 255);
}

void Canvas::fillRect(const PixelRect& rect, Rgba color) {
  const PixelRect r = intersect(rect, PixelRect{0, 0, width_, height_});
  for (int y = r.y; y < r.y + r.height; ++y) {
    uint8_t* row = pixels_.data() + (static_cast<std::size_t>(y) * width_ + r.x) * 4;
    for (int x = 0; x < r.width; ++x) blendPixel(row + x * 4, color, 255);
  }
}

void Canvas::strokeRect(const PixelRect& rect, int thickness, Rgba color) {
  const int t = std::min({thickness, rect.width, rect.height});
  if (t <= 0) return;
  fillRect(PixelRect{rect.x, rect.y, rect.width, t}, color);
  fillRect(PixelRect{rect.x, rect.y + rect.height - t, rect.width, t}, color);
  // The sides leave out the top and bottom strips, where a translucent colour would otherwise be
  // blended twice at the corners.
  fillRect(PixelRect{rect.x, rect.y + t, t, rect.height - 2 * t}, color);
  fillRect(PixelRect{rect.x + rect.width - t, rect.y + t, t, rect.height - 2 * t}, color);
}

void Canvas::blendCoverage(int x, int y, const uint8_t* coverage, int w, int h, int pitch, Rgba color,
                           const PixelRect& clip) {
  const PixelRect r = intersect(intersect(PixelRect{x, y, w, h}, clip), PixelRect{0, 0, width_, height_});
  for (int py = r.y; py < r.y + r.height; ++py) {
    // Skips the part of the bitmap that was clipped away: with x = -3 and r.x = 0 each row starts
    // at its fourth column.
    const uint8_t* src = coverage + static_cast<std::size_t>(py - y) * pitch + (r.x - x);
    uint8_t* dst = pixels_.data() + (static_cast<std::size_t>(py) * width_ + r.x) * 4;
    for (int px = 0; px < r.width; ++px) {
      if (src[px]) blendPixel(dst + px * 4, color, src[px]);
    }
  }
}

std::vector<uint8_t> Canvas::straightPixels() const {
  std::vector<uint8_t> out(pixels_.size());
  for (std::size_t i = 0; i < pixels_.size(); i += 4) {
    const int a = pixels_[i + 3];
    // Adding a / 2 rounds to nearest: 64 at alpha 128 gives 16384 / 128 = 128. Alpha 0 gives black
    // instead of a division by zero, and min caps a colour larger than its alpha.
    for (int c = 0; c < 3; ++c) out[i + c] = a ? static_cast<uint8_t>(std::min(255, (pixels_[i + c] * 255 + a / 2) / a)) : 0;
    out[i + 3] = static_cast<uint8_t>(a);
  }
  return out;
}

}  // namespace Bundle
