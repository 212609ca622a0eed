#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/FontConfig.h"

// The system's text drawing, as the glyph generator needs it: measuring a letter in a named
// font, drawing it (filled, or as an outline of a given line width with round joins) into a
// 256 x 256 RGBA surface, and handing the surface over as PNG. Letters are drawn with FreeType
// from the system's font files; a platform font name maps to a list of files, and a letter is
// drawn by the first file that has it.
namespace Platform {

// The font files that serve a platform font name, in the order a letter is looked for.
std::vector<std::string> systemFontFiles(const std::string& fontName);

// The coverage of one drawn letter and where it sits: left is the offset of its first column
// from the pen, top the distance from the baseline up to its first row.
struct LetterBitmap {
  int32_t width = 0;
  int32_t rows = 0;
  int32_t left = 0;
  int32_t top = 0;
  std::vector<uint8_t> coverage;  // rows x width, 0 to 255
};

// A platform font at a pixel size. Its files are opened at the first letter.
class SystemTypeface {
 public:
  SystemTypeface(std::string fontName, float pixelSize);
  ~SystemTypeface();
  SystemTypeface(const SystemTypeface&) = delete;
  SystemTypeface& operator=(const SystemTypeface&) = delete;

  // The letter's advance in pixels, rounded up; 0 when no file serves the font.
  float measure(char32_t letter);
  // Distance from the top of a line of text down to its baseline.
  float ascender();
  // False when no file serves the font or the letter cannot be drawn.
  bool drawFilled(char32_t letter, LetterBitmap& out);
  bool drawOutline(char32_t letter, float lineWidth, LetterBitmap& out);

 private:
  struct Faces;
  Faces& faces();

  std::string fontName_;
  float pixelSize_ = 0;
  std::unique_ptr<Faces> faces_;
};

// A 256 x 256 drawing surface of premultiplied RGBA pixels (red, green, blue, alpha in memory
// order), cleared to 0, y growing downwards.
class TextCanvas {
 public:
  static constexpr int32_t kSize = 256;

  TextCanvas();

  // Clears the pixels of the rectangle (rounded to whole pixels) to transparent.
  void clearRect(float x, float y, float width, float height);
  // Blends the letter over the surface in the colour (straight alpha) with the pen at
  // (penX, baselineY); parts off the surface are cut.
  void drawLetter(const LetterBitmap& letter, float penX, float baselineY, const FontColor& color);
  // The surface as a PNG file (colours un-premultiplied); empty on failure.
  std::string encodePng() const;

  const std::vector<uint8_t>& pixels() const { return pixels_; }

 private:
  std::vector<uint8_t> pixels_;
};

}  // namespace Platform
