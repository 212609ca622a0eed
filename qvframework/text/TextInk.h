#pragma once

#include "qvframework/visual/BaseElement.h"

class Text;

// Where drawn things lie on the screen, in design units, from the world matrix their last draw
// kept: what the crawl and the layout tests compare (a text beyond its box, two texts over each
// other).
namespace TextInk {

// The element's own rectangle as it was last drawn.
ElementRect drawnRect(const BaseElement* element);
// Where a text's letters are: its widest line placed in its box as aligned; a line wider than
// the box (a word that cannot break) reaches past it.
ElementRect lettersRect(const Text* text);
// The same kept to the text's box.
ElementRect inkRect(const Text* text);
// Two texts drawn over each other so that a person cannot read them: they share a good part of a
// line's height and more than a few units across. Copies of one string (a shadow, an outline)
// are meant.
bool textsCollide(const ElementRect& a, const ElementRect& b);

}  // namespace TextInk
