#pragma once

#include "qvframework/visual/BaseElement.h"

class Text;

// Where drawn things lie on the screen, in design units, from the world matrix their last draw
// kept (a text keeps its own whether or not it takes touches): what the crawl and the layout
// tests compare (a text beyond its box, two texts over each other).
namespace TextInk {

// The element's own rectangle as it was last drawn.
ElementRect drawnRect(const BaseElement* element);
// While watched (the crawl), every text drawn says where: its world transform, whatever its touch
// flags. Forgetting starts a frame's record anew, so a text the last frame did not draw has none.
void watchDrawnTexts(bool on);
void textDrawn(const Text* text, const Matrix3x3& matrix);
void forgetDrawnTexts();
// Whether the text was drawn since the last forget.
bool drawnInLastFrame(const Text* text);
// Where a text's letters are (where it was drawn when watched, else by its world matrix): its
// widest line placed in its box as aligned; a line wider than the box (a word that cannot break)
// reaches past it.
ElementRect lettersRect(const Text* text);
// The same kept to the text's box.
ElementRect inkRect(const Text* text);
// The width of the text's wrap box as drawn (0 without one).
float drawnBoxWidth(const Text* text);
// Two texts drawn over each other so that a person cannot read them: they share a good part of a
// line's height and more than a few units across. Copies of one string (a shadow, an outline)
// are meant.
bool textsCollide(const ElementRect& a, const ElementRect& b);

}  // namespace TextInk
