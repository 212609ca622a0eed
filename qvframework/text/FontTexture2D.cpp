/*
 * Packs glyph bitmaps into shared two-channel texture pages held in memory. The factory finds a
 * page with room, or makes one, and returns it with a quad number; the caller passes that number
 * to a blit method, which writes coverage into the page's buffer and marks it for upload. Quads
 * and cells share their numbers, so each cell is appended together with its quad. The factory
 * lists pages without owning them: a page lives by its users' references and leaves the list when
 * destroyed.
 */
#include "qvframework/text/FontTexture2D.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "qvframework/text/Atlas.h"
#include "qvframework/visual/ScreenSizeMgr.h"

// ---- FontTexture2D ----

FontTexture2D* FontTexture2D::initWithSize(int32_t width, int32_t height) {
  // Even sides: the texture then keeps this very buffer instead of a padded copy.
  pageWidth = std::max(width, 0) + width % 2;
  pageHeight = std::max(height, 0) + height % 2;
  qvClear(atlas);
  atlas = (new Atlas())->initWithSize(pageWidth, pageHeight);
  // Two bytes a pixel, so a 512 x 512 page takes 524,288 bytes. The texture gets a pointer into
  // this vector below, so it must not be resized while the texture uses it.
  pageBuffer.assign(static_cast<std::size_t>(pageWidth) * static_cast<std::size_t>(pageHeight) * 2, 0);
  glyphCells.clear();
  Texture2D::initWithPixels(pageBuffer.data(), kPixelLA88, pageWidth, pageHeight, false, false);
  Texture2D::setDefaultFilterLinear();
  return this;
}

void FontTexture2D::dealloc() {
  // The factory's list holds bare pointers; a page left in it would still be tried for the next
  // glyph.
  FontTextureFactory::instance()->removePage(this);
  qvClear(atlas);
  glyphCells.clear();
  // The buffer goes with the object; the texture forgets its pointer into it first.
  Texture2D::dealloc();
}

void FontTexture2D::reload() {
  setPixels(pageBuffer.data(), pageWidth, pageHeight, false, false);
  upload(false);
}

int32_t FontTexture2D::allocateRect(int32_t width, int32_t height) {
  if (!atlas) return -1;
  const Atlas::Rect r = atlas->insert(width + 2, height + 2);
  if (r.width < 1 || r.height < 1) return -1;
  // x and y are the inner corner, past the border, while w and h still count the border: a 10 x 12
  // glyph placed at (0, 0) gives the cell {1, 1, 12, 14}. Hence the 2 subtracted in
  // writeInGlyphArea.
  glyphCells.push_back(Cell{r.x + 1, r.y + 1, width + 2, height + 2});
  const auto index = static_cast<int32_t>(glyphCells.size()) - 1;
  if (index >= quadsCount) setQuadsCount(quadsCount == 0 ? 128 : quadsCount * 2);
  setQuad(QuadRect{static_cast<float>(r.x + 1) / scaleX, static_cast<float>(r.y + 1) / scaleY,
                   static_cast<float>(width) / scaleX, static_cast<float>(height) / scaleY},
          index);
  return index;
}

void FontTexture2D::writeInGlyphArea(const Cell& cell, int32_t x, int32_t y, int32_t channel, uint8_t v, bool keepLarger) {
  // The glyph's own area; its one-pixel border and the neighbours' cells stay untouched.
  if (x < cell.x || y < cell.y || x >= cell.x + cell.w - 2 || y >= cell.y + cell.h - 2) return;
  if (x >= pageWidth || y >= pageHeight) return;
  uint8_t& target = pageBuffer[(static_cast<std::size_t>(y) * pageWidth + static_cast<std::size_t>(x)) * 2 + channel];
  target = keepLarger ? std::max(target, v) : v;
}

void FontTexture2D::blitGlyph(int32_t quad, int32_t x, int32_t y, int32_t width, int32_t rows, const uint8_t* coverage,
                              int32_t pitch, int32_t channel, float factor) {
  if (quad < 0 || x < 0 || y < 0 || quad >= static_cast<int32_t>(glyphCells.size()) || !coverage) return;
  const Cell& cell = glyphCells[static_cast<std::size_t>(quad)];
  channel = channel == 0 ? 0 : 1;
  for (int32_t r = 0; r < rows; ++r) {
    for (int32_t c = 0; c < width; ++c) {
      const uint8_t v = coverage[static_cast<std::ptrdiff_t>(r) * pitch + c];
      const auto value = factor >= 1 ? v : static_cast<uint8_t>(factor * static_cast<float>(v));
      writeInGlyphArea(cell, cell.x + x + c, cell.y + y + r, channel, value, false);
    }
  }
  needsUpload = true;
}

void FontTexture2D::blitGlyphWithOutline(int32_t quad, int32_t pixelScale, int32_t width, int32_t rows, int32_t offsetX,
                                         int32_t offsetY, float strength, const uint8_t* coverage, int32_t pitch) {
  if (quad < 0 || quad >= static_cast<int32_t>(glyphCells.size()) || !coverage) return;
  const Cell& cell = glyphCells[static_cast<std::size_t>(quad)];
  // Two points in whole pixels, at least 2: scales 1, 2 and 3 give 2, 4 and 6. The quad must have
  // this room round the bitmap, since writes outside the glyph's area are dropped.
  const int32_t margin = pixelScale < 2 ? 2 : 2 * pixelScale;
  const int32_t dx = offsetX * pixelScale;
  const int32_t dy = offsetY * pixelScale;
  // An offset replaces the margin on its own side only: with scale 2 and offsets (3, 0), x runs
  // from -4 to 6, y from -4 to 4, and the radius is 6.
  const int32_t xFrom = dx < 0 ? dx : -margin, xTo = dx > 0 ? dx : margin;
  const int32_t yFrom = dy < 0 ? dy : -margin, yTo = dy > 0 ? dy : margin;
  const int32_t radius = std::max({std::abs(xFrom), std::abs(xTo), std::abs(yFrom), std::abs(yTo)});

  // The spread: full strength inside the radius, half on it.
  const int32_t kernelWidth = xTo - xFrom + 1;
  std::vector<float> kernel(static_cast<std::size_t>(kernelWidth) * static_cast<std::size_t>(yTo - yFrom + 1), 0);
  for (int32_t j = yFrom; j <= yTo; ++j) {
    for (int32_t i = xFrom; i <= xTo; ++i) {
      const float d = std::sqrt(static_cast<float>(i * i + j * j));
      const auto r = static_cast<float>(radius);
      // With radius 4, (3, 2) at distance 3.6 gets full strength, (4, 0) half and (3, 3) at 4.24
      // nothing. The equality can hit because the root of a whole square comes out exact.
      kernel[static_cast<std::size_t>((j - yFrom) * kernelWidth + (i - xFrom))] = d < r ? strength : d == r ? strength / 2 : 0;
    }
  }

  const int32_t left = cell.x + margin;
  const int32_t top = cell.y + margin;
  for (int32_t r = 0; r < rows; ++r) {
    for (int32_t c = 0; c < width; ++c) {
      const uint8_t v = coverage[static_cast<std::ptrdiff_t>(r) * pitch + c];
      writeInGlyphArea(cell, left + c, top + r, 0, v, false);
      if (v == 0) continue;
      for (int32_t j = yFrom; j <= yTo; ++j) {
        for (int32_t i = xFrom; i <= xTo; ++i) {
          const float spread = static_cast<float>(v) * kernel[static_cast<std::size_t>((j - yFrom) * kernelWidth + (i - xFrom))];
          if (spread < 1) continue;
          // Spreads of neighbouring pixels overlap; keeping the larger value makes the result
          // independent of the loop order. A strength above 1 can exceed a byte: 200 * 1.5 = 300
          // is written as 255.
          writeInGlyphArea(cell, left + c + i, top + r + j, 1, static_cast<uint8_t>(std::min(spread, 255.0f)), true);
        }
      }
    }
  }
  needsUpload = true;
}

// ---- FontTextureFactory ----

FontTextureFactory* FontTextureFactory::instance() {
  // Kept until the process ends: pages dying at exit still find it.
  static FontTextureFactory* shared = (new FontTextureFactory())->init();
  return shared;
}

FontTextureFactory* FontTextureFactory::init() {
  QvObject::init();
  const ScreenSizeMgr& screen = ScreenSizeMgr::instance();
  // A 1440-pixel screen width over 720 design points gives 2, and so 1024-pixel pages; a ratio of
  // 1.5 keeps 512. A width of zero on either side gives 1.
  scaleRatio = screen.extendedSize.x > 0 && screen.screenSize.x > 0 ? screen.screenSize.x / screen.extendedSize.x : 1;
  pageSize = scaleRatio >= 2 ? 1024 : 512;
  return this;
}

FontTextureFactory::Allocation FontTextureFactory::allocateGlyphRect(int32_t bearingX, int32_t bearingY, int32_t width,
                                                                     int32_t height) {
  Allocation result;
  // No page could ever hold it: making one would only leave an empty page behind.
  if (width + 2 > pageSize || height + 2 > pageSize) return result;
  for (auto it = pages.rbegin(); it != pages.rend(); ++it) {
    const int32_t quad = (*it)->allocateRect(width, height);
    if (quad >= 0) {
      // The list owns nothing, so this extra reference keeps the page alive until the caller can
      // retain it.
      result.page = qvAutorelease(qvRetain(*it));
      result.quad = quad;
      break;
    }
  }
  if (!result.page) {
    auto* page = qvAutorelease((new FontTexture2D())->initWithSize(pageSize, pageSize));
    // The scale must be set before the first allocateRect, which divides by it when it stores the
    // quad in points.
    page->setScale(scaleRatio, scaleRatio);
    pages.push_back(page);
    result.page = page;
    result.quad = page->allocateRect(width, height);
  }
  if (result.quad >= 0) {
    result.page->quadOffsets[static_cast<std::size_t>(result.quad)] =
        Vector{static_cast<float>(bearingX) / scaleRatio, static_cast<float>(bearingY) / scaleRatio};
  }
  return result;
}

void FontTextureFactory::removePage(FontTexture2D* page) {
  pages.erase(std::remove(pages.begin(), pages.end(), page), pages.end());
}
