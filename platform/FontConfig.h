#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The settings of the glyph generator that draws, with the system's fonts, the letters the
// game's bitmap fonts lack: one configuration per generated font id (1 the big font, 2 the
// small one). Sizes are in pixels. The game installs its own two at launch, before any
// generator exists; the defaults serve a program that installs none.
namespace Platform {

struct FontColor {
  float r = 0, g = 0, b = 0, a = 1;
};

struct FontConfig {
  std::string fontName;
  float fontSize = 0;    // size of the system font
  float size = 0;        // height of the letter part of a row
  float o_top = 0;       // space above the letters in a row
  float o_bottom = 0;    // space below them
  float o_xTotal = 0;    // margin on each side of a letter
  float spaceWidth = 0;  // for the font's user
  float charOffset = 0;
  float lineOffset = 0;
  std::optional<FontColor> strokeColor;  // none: no outline pass
  FontColor letterColor;
  int32_t strokeWidth = 0;
  float strokeOffsetX = 0;
  float strokeOffsetY = 0;

  // The configuration of the id, built from the defaults on first use; any id other than 1
  // and 2 has an empty one.
  static const FontConfig& getConfig(int32_t id);
  // Replaces the configuration of the id.
  static void redefine(int32_t id, const FontConfig& config);
};

}  // namespace Platform
