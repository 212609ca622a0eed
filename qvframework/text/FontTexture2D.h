#pragma once

#include <cstdint>
#include <vector>

#include "qvframework/core/QvObject.h"
#include "qvframework/gfx/Texture2D.h"

class Atlas;

// A glyph page: a two-channel luminance-alpha texture kept in memory, into which run-time
// fonts pack glyph cells (a one-pixel border round each). Luminance holds a glyph's coverage,
// alpha its outline's or shadow's; the font shader turns the pair into colour. Writing only
// touches the buffer; the page uploads again before it is next drawn.
class FontTexture2D : public Texture2D {
 public:
  struct Cell {
    int32_t x = 0, y = 0, w = 0, h = 0;
  };

  virtual FontTexture2D* initWithSize(int32_t width, int32_t height);
  void dealloc() override;
  // Uploads the page's own buffer again at once (after a lost context).
  void reload() override;

  // A new quad of width x height pixels (points in the quad: divided by the texture's scale);
  // -1 when the page is full.
  virtual int32_t allocateRect(int32_t width, int32_t height);
  // Writes 8-bit coverage (rows of pitch bytes) into one channel (0 luminance, 1 alpha) of the
  // quad's cell at (x, y), times factor when below 1. Writes stay inside the glyph's own area.
  virtual void blitGlyph(int32_t quad, int32_t x, int32_t y, int32_t width, int32_t rows, const uint8_t* coverage,
                         int32_t pitch, int32_t channel, float factor);
  // Writes the coverage into luminance with its top-left a margin in from the cell's corner,
  // and spreads it into alpha (an outline, or a shadow towards the offset in points);
  // pixelScale is the whole number of pixels per point.
  virtual void blitGlyphWithOutline(int32_t quad, int32_t pixelScale, int32_t width, int32_t rows, int32_t offsetX,
                                    int32_t offsetY, float strength, const uint8_t* coverage, int32_t pitch);

  // Byte 2i luminance, 2i + 1 alpha of pixel i.
  std::vector<uint8_t> pageBuffer;
  Atlas* atlas = nullptr;
  std::vector<Cell> glyphCells;
  int32_t pageWidth = 0;
  int32_t pageHeight = 0;

 private:
  // Writes v into the channel of pixel (x, y) when it lies inside the quad's glyph area (the
  // cell without the border round it); with keepLarger the larger of the two stays.
  void writeInGlyphArea(const Cell& cell, int32_t x, int32_t y, int32_t channel, uint8_t v, bool keepLarger);
};

// The pages shared by every run-time font, and their size: 512 x 512 pixels, or 1024 x 1024
// where a point is two pixels or more. One instance for the process.
class FontTextureFactory : public QvObject {
 public:
  struct Allocation {
    FontTexture2D* page = nullptr;  // autoreleased reference; the caller retains it
    int32_t quad = -1;
  };

  static FontTextureFactory* instance();
  // Page size and scale ratio from the screen-size manager.
  FontTextureFactory* init() override;

  // A cell for a glyph of width x height pixels whose bearing (bx, by) in pixels becomes the
  // quad's offset in points. The newest page with room takes it, else a new page. A glyph that
  // cannot fit even an empty page gets no page and quad -1.
  virtual Allocation allocateGlyphRect(int32_t bearingX, int32_t bearingY, int32_t width, int32_t height);
  virtual void removePage(FontTexture2D* page);

  // Not retained: a page leaves the list when it is destroyed.
  std::vector<FontTexture2D*> pages;
  int32_t pageSize = 512;
  float scaleRatio = 1;  // screen pixels per design point
};
