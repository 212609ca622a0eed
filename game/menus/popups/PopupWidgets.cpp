/*
 * Builds small element trees that popups stack in their columns. Plain wrappers turn string
 * entries and image ids into texts and buttons, while the layout helpers put an element in a
 * holder whose size is what the parent should count. The coin price label combines these: it
 * measures its text first, sizes a pill around it and lays the coin over the pill's end. Buttons
 * start with a null delegate, so a popup must pass its finished tree to reportTo before they can
 * answer to it.
 */
#include "game/menus/popups/PopupWidgets.h"

#include <cstdio>
#include <set>

#include "game/play/UIFactory.h"
#include "game/resources/GameStrings.h"
#include "qvframework/core/NumberedFormat.h"
#include "qvframework/core/QvString.h"
#include "qvframework/text/RichText.h"
#include "qvframework/text/Text.h"
#include "qvframework/ui/AnimatedButtonEx.h"
#include "qvframework/ui/HBox.h"
#include "qvframework/ui/Popup.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ImageQuads.h"
#include "qvframework/visual/TiledImages.h"

namespace PopupWidgets {
namespace {

constexpr float kButtonGap = 10;
// The coin price label: the coin, the pill's caps and tiled middle, the price's colour.
constexpr int32_t kCoin = makeImageId(kStore, 113);
constexpr int32_t kPillCap = makeImageId(184, 1);
constexpr int32_t kPillMiddle = makeImageId(184, 2);
constexpr RGBAColor kPriceColour = {0.3882f, 0.0039f, 0.2314f, 1};

}  // namespace

QvString* stringWithAmount(int32_t entry, int32_t amount) {
  return QvString::createWithStdString(formatNumbered(gameString(entry)->toStdString(), amount));
}

RichText* fittingText(const QvString* markup, int32_t firstFont, int32_t secondFont, float maxWidth, float maxHeight,
                      float minScale, float maxScale, const std::vector<BaseElement*>& images) {
  return RichText::createFittingWithImages(markup, firstFont, secondFont, maxWidth, maxHeight, minScale, maxScale,
                                           images);
}

RichText* imageText(const QvString* markup, int32_t firstFont, int32_t secondFont,
                    const std::vector<int32_t>& imageIds) {
  return RichText::createWithImages(markup, firstFont, secondFont, imageIds);
}

BaseElement* spacer(float width, float height) {
  BaseElement* gap = BaseElement::create();
  gap->setSize(width, height);
  return gap;
}

BaseElement* drawnAt(BaseElement* element, float scale) {
  if (!element) return nullptr;
  BaseElement* holder = BaseElement::create();
  holder->setSize(element->width * scale, element->height * scale);
  element->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
  element->setScale(scale);
  holder->addChild(element);
  return holder;
}

Image* imageIfPresent(int32_t imageId) {
  const int32_t resource = imageResourceId(imageId);
  if (textureOfResource(resource)) return Image::createWithResIDQuad(imageId);
  static std::set<int32_t> noted;
  // insert reports true only for a resource not seen before, so the note appears once however many
  // images of that resource are asked for.
  if (noted.insert(resource).second) {
    std::fprintf(stderr, "krel2: image resource %d is not in this edition; popups show no picture of it\n",
                 resource);
  }
  return nullptr;
}

// Flips the sign of the horizontal scale and keeps its size, so a second call undoes the first.
// Null is passed through.
Image* mirrored(Image* image) {
  if (image) image->setScale(-image->scaleX, image->scaleY);
  return image;
}

BaseElement* shortButton(int32_t stringEntry, int32_t id) {
  return UIFactory::createAnimatedButton74WithText(gameString(stringEntry), id, nullptr);
}

BaseElement* longButton(int32_t stringEntry, int32_t id) {
  return UIFactory::createAnimatedButton70WithText(gameString(stringEntry), id, nullptr);
}

BaseElement* buttonPair(BaseElement* left, BaseElement* right) {
  // The row is as tall as the taller button, so the other is centred against it; both must exist,
  // as their heights are read here.
  HBox* row = HBox::create()->initWithOffsetAlignHeight(kButtonGap, BaseElement::VCENTER,
                                                       std::max(left->height, right->height));
  row->addChild(left);
  row->addChild(right);
  return row;
}

BaseElement* pillAround(BaseElement* middle, int32_t capId, float width, float height) {
  BaseElement* pill = BaseElement::create();
  // The width counts both caps: the caller adds them to the width of the middle.
  pill->setSize(width, height);
  Image* leftCap = Image::createWithResIDQuad(capId);
  leftCap->setAnchors(BaseElement::LEFT | BaseElement::VCENTER, BaseElement::LEFT | BaseElement::VCENTER);
  Image* rightCap = mirrored(Image::createWithResIDQuad(capId));
  rightCap->setAnchors(BaseElement::RIGHT | BaseElement::VCENTER, BaseElement::RIGHT | BaseElement::VCENTER);
  pill->addChild(middle);
  pill->addChild(leftCap);
  pill->addChild(rightCap);
  return pill;
}

BaseElement* coinPriceLabel(int32_t price) {
  Image* coin = mirrored(Image::createWithResIDQuad(kCoin));
  coin->setAnchors(BaseElement::LEFT | BaseElement::VCENTER, BaseElement::LEFT | BaseElement::VCENTER);
  Text* amount = Text::createWithFont(kSmallFont, QvString::createWithStdString(std::to_string(price)));
  const Vector cap = getQuadSize(kPillCap);
  const float pillHeight = cap.y > 0 ? cap.y : amount->height;
  // Makes the digits 0.8 of the pill's height: a cap 40 high and a text 50 high give a scale of 40
  // / 50 * 0.8 = 0.64, so the text is drawn 32 high. When the cap has no height, the text's own
  // height stands in for it.
  if (amount->height > 0) amount->setScale(pillHeight / amount->height * 0.8f);
  amount->color = kPriceColour;
  // The drawn width, not the laid-out one, sets the length of the middle, so this must follow the
  // scaling.
  const float middleWidth = amount->width * amount->scaleX;
  TiledImage* middle = TiledImage::createWithResIDQuad(kPillMiddle, false);
  middle->setName(U"middle"_qs);
  middle->width = middleWidth;
  middle->setAnchor(BaseElement::CENTER);
  BaseElement* pill = pillAround(middle, kPillCap, middleWidth + cap.x * 2, pillHeight);
  pill->setAnchors(BaseElement::LEFT | BaseElement::VCENTER, BaseElement::LEFT | BaseElement::VCENTER);
  // The pill starts under the coin: with a coin 50 wide it begins at 30, and the coin covers its
  // first 20.
  pill->x = coin->width * 0.6f;
  amount->setAnchor(BaseElement::CENTER);
  pill->addChild(amount);
  BaseElement* label = BaseElement::create();
  label->setSize(pill->x + pill->width, std::max(coin->height, pillHeight));
  // The coin goes in after the pill so that it is drawn over the pill's left end.
  label->addChild(pill);
  label->addChild(coin);
  label->setTouchMode(BaseElement::kTouchable, false);
  return label;
}

// Walks the whole tree, including children of buttons. A delegate that is already set is kept, so
// one button can be wired elsewhere beforehand. If the popup is not a ButtonDelegate the cast
// gives null and the buttons stay unwired.
void reportTo(BaseElement* popup, BaseElement* element) {
  if (!element) return;
  if (auto* button = dynamic_cast<Button*>(element)) {
    if (!button->delegate) button->delegate = dynamic_cast<ButtonDelegate*>(popup);
  }
  for (int32_t i = 0; i < element->childrenCount(); ++i) reportTo(popup, element->getChild(i));
}

}  // namespace PopupWidgets
