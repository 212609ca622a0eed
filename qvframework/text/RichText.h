#pragma once

#include <cstdint>
#include <vector>

#include "qvframework/visual/BaseElement.h"

class QvString;

// Text in mixed styles from a small markup: the text is cut into pieces at spaces, every piece
// becomes a single-line Text of its own (or an inline image element) and the pieces flow into
// lines. Its children are the line elements, theirs the pieces.
//
// Markup: a space ends a piece (the space starts the next one, which may wrap); a line feed
// starts a new line; '*' ends a piece and may wrap there; "[#RRGGBBAA]" colour; "[h]" the first
// font, "[/h]" the second; "[l]", "[c]", "[r]" alignment of new lines; "[L]" right to left,
// "[R]" left to right (the start is right to left when the first letter is); "[a:N]" rotation; "[i:N]" inline image N of the list; "[o:X:Y]" offset;
// "[s:W:H]" scale in percent; "&nbsp;" a space that keeps its words in one piece.
class RichText : public BaseElement {
 public:
  // Scale k applies to every piece; maxWidth 0 means no wrapping. Images are retained by the
  // lines they are placed in.
  static RichText* createWithScale(const QvString* markup, int32_t firstFontId, int32_t secondFontId, float scale,
                                   float maxWidth, const std::vector<BaseElement*>& images);
  // Images by image id, at scale 1, without wrapping.
  static RichText* createWithImages(const QvString* markup, int32_t firstFontId, int32_t secondFontId,
                                    const std::vector<int32_t>& imageIds);
  // The largest scale within [minScale, maxScale] at which the text fits the box (0 for a side:
  // no limit), found by halving.
  static RichText* createFittingWithImages(const QvString* markup, int32_t firstFontId, int32_t secondFontId,
                                           float maxWidth, float maxHeight, float minScale, float maxScale,
                                           const std::vector<BaseElement*>& images);
};

// Sets every child's parent to its container, down the whole tree.
void setParentLinksRecursively(BaseElement* element);
