#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Right-to-left scripts (Hebrew, Arabic) are stored and broken into lines in reading order and
// drawn right to left. This reorders one line for drawing, a small form of the usual
// bidirectional rules that the game's texts need: right-to-left letters, left-to-right letters
// and numbers (digits with their '%', '#', currency signs and the separators between them) form
// runs; spaces and punctuation take the direction of the letters around them, or the
// paragraph's where those differ. No explicit direction marks, no nesting beyond a number or a
// left-to-right word inside right-to-left text.
namespace BidiOrder {

// A line as drawn, left to right: its characters (brackets mirrored where they read right to
// left) and, for each, the index it has in the line as stored.
struct VisualLine {
  std::u32string codes;
  std::vector<int32_t> logicalIndex;
};

// True when the first letter of the paragraph is a right-to-left one.
bool isRightToLeftParagraph(const char32_t* codes, int32_t count);

// The line in drawing order; the paragraph's direction places the neutral characters at a
// change of direction and the line's trailing spaces.
VisualLine visualLine(const char32_t* codes, int32_t count, bool rightToLeftParagraph);

}  // namespace BidiOrder
