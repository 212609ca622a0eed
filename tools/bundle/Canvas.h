#pragma once

#include <cstdint>
#include <vector>

// A picture being drawn for the bundle: RGBA 8888 with premultiplied alpha, rows top first,
// composited source-over. Everything drawn is clipped to the canvas and to an optional rectangle.
namespace Bundle {

// A straight (not premultiplied) colour.
struct Rgba {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  uint8_t a = 255;
};

struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

class Canvas {
 public:
  // Starts filled with the colour (transparent black by default).
  Canvas(int width, int height, Rgba fill = Rgba{0, 0, 0, 0});
  // Takes width × height premultiplied RGBA pixels as they are.
  Canvas(int width, int height, std::vector<uint8_t> premultipliedPixels);

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }

  void fillRect(const PixelRect& rect, Rgba color);
  // A frame of the given thickness along the inside of the rectangle.
  void strokeRect(const PixelRect& rect, int thickness, Rgba color);
  // Composites color with the 8-bit coverage of a w × h bitmap whose top-left corner lands at
  // (x, y), clipped to clip.
  void blendCoverage(int x, int y, const uint8_t* coverage, int w, int h, int pitch, Rgba color, const PixelRect& clip);

  // The pixels with alpha divided out again (for files that store straight alpha).
  std::vector<uint8_t> straightPixels() const;

 private:
  void blendPixel(uint8_t* p, Rgba color, int coverage);

  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> pixels_;
};

}  // namespace Bundle
