#pragma once

#include <cstdint>
#include <vector>

class BaseElement;
class Image;
class QvString;
class RichText;
class Text;

// The widgets the ready-made popups are made of: texts, buttons, rows, icons and the coin price
// label. Buttons are made without a delegate; reportTo makes the popup the delegate of every
// button under an element once the popup exists.
namespace PopupWidgets {

constexpr int32_t kBigFont = 106;
constexpr int32_t kSmallFont = 110;
constexpr int32_t kMapCommon = 183;
constexpr int32_t kStore = 235;

// Entry N of the strings table with "%1" replaced by the number.
QvString* stringWithAmount(int32_t entry, int32_t amount);
RichText* fittingText(const QvString* markup, int32_t firstFont, int32_t secondFont, float maxWidth, float maxHeight,
                      float minScale, float maxScale, const std::vector<BaseElement*>& images = {});
RichText* imageText(const QvString* markup, int32_t firstFont, int32_t secondFont,
                    const std::vector<int32_t>& imageIds = {});
// The image, or null (with one note on stderr per resource) when the catalogue of this edition
// lacks its resource.
Image* imageIfPresent(int32_t imageId);
// An empty element of that size: a gap in a layout.
BaseElement* spacer(float width, float height);
// The element drawn at that scale, in a holder of the size it is drawn at (what layouts stack).
BaseElement* drawnAt(BaseElement* element, float scale);
Image* mirrored(Image* image);

BaseElement* shortButton(int32_t stringEntry, int32_t id);
BaseElement* longButton(int32_t stringEntry, int32_t id);
// Two buttons side by side, 10 apart, centred vertically.
BaseElement* buttonPair(BaseElement* left, BaseElement* right);
// A pill `width` across: the middle (placed by its own anchors), the cap at the left end and the cap
// mirrored at the right, drawn over the middle's ends.
BaseElement* pillAround(BaseElement* middle, int32_t capId, float width, float height);
// A coin and a pill holding the price; takes no touches.
BaseElement* coinPriceLabel(int32_t price);

void reportTo(BaseElement* popup, BaseElement* element);

}  // namespace PopupWidgets
