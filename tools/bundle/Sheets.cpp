#include "tools/bundle/Sheets.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>

#include "qvframework/gfx/TextureFileFormats.h"
#include "tools/bundle/GlyphStyle.h"
#include "tools/bundle/art/ArtSheet.h"

namespace Bundle {
namespace {

float classScale(int resolutionClass) { return resolutionClass == 1 ? 0.5f : resolutionClass == 5 ? 2.0f : 1.0f; }

PixelRect pixelRect(const AtlasQuadRect& r) {
  return PixelRect{static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.width), static_cast<int>(r.height)};
}

// A lively colour per quad: the hue follows a hash of the image id and the quad index.
Rgba panelColor(int id, int quad) {
  const uint32_t hash = static_cast<uint32_t>(id) * 2654435761u ^ static_cast<uint32_t>(quad + 1) * 40503u;
  const float hue = static_cast<float>(hash % 360);
  const float s = 0.55f, v = 0.85f;
  const float c = v * s;
  const float h = hue / 60.0f;
  const float x = c * (1 - std::fabs(std::fmod(h, 2.0f) - 1));
  float r = 0, g = 0, b = 0;
  switch (static_cast<int>(h)) {
    case 0: r = c, g = x; break;
    case 1: r = x, g = c; break;
    case 2: g = c, b = x; break;
    case 3: g = x, b = c; break;
    case 4: r = x, b = c; break;
    default: r = c, b = x; break;
  }
  const float m = v - c;
  auto byte = [](float f) { return static_cast<uint8_t>(std::lround(f * 255)); };
  return Rgba{byte(r + m), byte(g + m), byte(b + m), 255};
}

Rgba darker(Rgba c) { return Rgba{static_cast<uint8_t>(c.r / 2), static_cast<uint8_t>(c.g / 2), static_cast<uint8_t>(c.b / 2), 255}; }

std::u32string ascii(const std::string& text) { return std::u32string(text.begin(), text.end()); }

// The label of a quad, as large as fits inside it: one line "name #i", or the name above the
// index, or the index alone; nothing when even that would be unreadable.
void drawLabel(Canvas* canvas, GlyphFace* face, const PixelRect& inner, const std::string& name, int quad, float scale,
               Rgba fill) {
  constexpr int kMinPixels = 7;
  const int maxPixels = static_cast<int>(56 * scale);
  const std::u32string index = ascii("#" + std::to_string(quad));
  const std::u32string full = ascii(name) + U" " + index;
  const std::u32string nameText = ascii(name);

  // The pixel size at which lines fit inside: measured at a reference size, then scaled.
  constexpr int kReference = 32;
  face->setPixelSize(kReference);
  auto sizeFor = [&](const std::vector<const std::u32string*>& lines) {
    int widest = 0;
    for (const std::u32string* line : lines) widest = std::max(widest, face->measure(*line));
    const float byWidth = widest ? static_cast<float>(inner.width) * kReference / widest : 0;
    const float byHeight = static_cast<float>(inner.height) / (1.25f * static_cast<float>(lines.size()));
    return std::min({byWidth, byHeight, static_cast<float>(maxPixels)});
  };
  struct Choice {
    std::vector<const std::u32string*> lines;
    float size = 0;
  };
  // With the name where it is readable, else the index alone.
  Choice options[3] = {{{&full}, 0}, {{&nameText, &index}, 0}, {{&index}, 0}};
  for (Choice& option : options) option.size = sizeFor(option.lines);
  Choice* best = options[0].size >= options[1].size ? &options[0] : &options[1];
  if (best->size < kMinPixels) best = &options[2];
  if (best->size < kMinPixels) return;

  const int pixels = static_cast<int>(best->size);
  face->setPixelSize(pixels);
  const int lineHeight = face->ascender() + face->descender();
  const int blockHeight = lineHeight * static_cast<int>(best->lines.size());
  int baseline = inner.y + (inner.height - blockHeight) / 2 + face->ascender();
  const int luminance = (fill.r * 30 + fill.g * 59 + fill.b * 11) / 100;
  const Rgba ink = luminance > 150 ? Rgba{20, 20, 30, 255} : Rgba{255, 255, 255, 255};
  for (const std::u32string* line : best->lines) {
    const int x = inner.x + (inner.width - face->measure(*line)) / 2;
    face->draw(canvas, *line, x, baseline, ink, inner);
    baseline += lineHeight;
  }
}

// Grows coverage by radius pixels in every direction (a square, done row then column).
std::vector<uint8_t> dilate(const std::vector<uint8_t>& coverage, int w, int h, int radius) {
  std::vector<uint8_t> rows(coverage.size()), out(coverage.size());
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint8_t m = 0;
      for (int dx = std::max(0, x - radius); dx <= std::min(w - 1, x + radius); ++dx) m = std::max(m, coverage[y * w + dx]);
      rows[y * w + x] = m;
    }
  }
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint8_t m = 0;
      for (int dy = std::max(0, y - radius); dy <= std::min(h - 1, y + radius); ++dy) m = std::max(m, rows[dy * w + x]);
      out[y * w + x] = m;
    }
  }
  return out;
}

// The coverage resampled to fewer columns, each new column the average of the old ones it spans.
std::vector<uint8_t> narrowed(const std::vector<uint8_t>& coverage, int w, int h, int newWidth) {
  std::vector<uint8_t> out(static_cast<std::size_t>(newWidth) * h);
  const double step = static_cast<double>(w) / newWidth;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < newWidth; ++x) {
      const double from = x * step, to = from + step;
      double sum = 0;
      for (int s = static_cast<int>(from); s < w && s < to; ++s) {
        const double share = std::min<double>(s + 1, to) - std::max<double>(s, from);
        sum += share * coverage[static_cast<std::size_t>(y) * w + s];
      }
      out[static_cast<std::size_t>(y) * newWidth + x] = static_cast<uint8_t>(std::lround(sum / step));
    }
  }
  return out;
}

}  // namespace

Canvas drawImageSheet(const Catalogue::Resource& image, int resolutionClass, const Catalogue::ImageLayout& layout,
                      GlyphFace* face) {
  const bool opaque = image.pixelFormat == kPixelRGB565 || image.extension == ".jpeg";
  if (const Art::QuadPainter painter = Art::painterFor(image.baseName)) {
    return Art::drawArtSheet(layout, image.baseName, opaque, painter);
  }
  Canvas canvas(layout.sheetWidth, layout.sheetHeight, opaque ? Rgba{48, 48, 56, 255} : Rgba{0, 0, 0, 0});
  const float scale = classScale(resolutionClass);
  const int border = std::max(1, static_cast<int>(std::lround(2 * scale)));

  // Large quads first, so that a piece pinned over the whole sheet leaves the others in view.
  std::vector<int> order(layout.quadRects.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return layout.quadRects[a].width * layout.quadRects[a].height > layout.quadRects[b].width * layout.quadRects[b].height;
  });
  for (int quad : order) {
    const PixelRect rect = pixelRect(layout.quadRects[quad]);
    Rgba fill = panelColor(image.id, quad);
    if (!opaque && quad % 3 == 1) fill.a = 160;
    canvas.fillRect(rect, fill);
    canvas.strokeRect(rect, border, darker(fill));
    const PixelRect inner{rect.x + border + 1, rect.y + border + 1, rect.width - 2 * border - 2, rect.height - 2 * border - 2};
    if (inner.width > 0 && inner.height > 0) drawLabel(&canvas, face, inner, image.baseName, quad, scale, fill);
  }
  return canvas;
}

Canvas drawFontSheet(const Catalogue::CatalogueData& data, const Catalogue::Resource& font,
                     const Catalogue::FontLayout& layout, GlyphFace* face) {
  Canvas canvas(layout.sheetWidth, layout.sheetHeight);
  const std::u32string& characters = data.fonts.characterSets.at(font.characterSet);
  if (layout.boxes.empty()) return canvas;
  const GlyphStyle style = glyphStyleFor(face, static_cast<int>(layout.boxes[0].height));
  const int outline = style.outline;

  for (std::size_t i = 0; i < layout.boxes.size() && i < characters.size(); ++i) {
    const PixelRect box = pixelRect(layout.boxes[i]);
    const GlyphBitmap& glyph = face->glyph(characters[i]);
    if (glyph.coverage.empty()) continue;
    // The glyph centred in its box, on the common baseline, with room for the outline.
    int w = glyph.width + 2 * outline;
    const int h = glyph.height + 2 * outline;
    std::vector<uint8_t> padded(static_cast<std::size_t>(w) * h, 0);
    for (int y = 0; y < glyph.height; ++y) {
      std::copy_n(glyph.coverage.data() + y * glyph.width, glyph.width, padded.data() + (y + outline) * w + outline);
    }
    std::vector<uint8_t> grown = dilate(padded, w, h, outline);
    if (w > box.width) {
      // A glyph wider than the box it is told to fill is narrowed into it.
      padded = narrowed(padded, w, h, box.width);
      grown = narrowed(grown, w, h, box.width);
      w = box.width;
    }
    const int x = box.x + (box.width - w) / 2;
    const int y = box.y + style.baselineOffset - glyph.top - outline;
    canvas.blendCoverage(x, y, grown.data(), w, h, w, Rgba{24, 20, 40, 255}, box);
    canvas.blendCoverage(x, y, padded.data(), w, h, w, Rgba{255, 255, 255, 255}, box);
  }
  return canvas;
}

}  // namespace Bundle
