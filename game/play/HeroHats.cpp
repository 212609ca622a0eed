/*
 * Finds hats in one constant table and turns them into images on a hero or on their own. The
 * lookups return pointers into that table, so callers never free them and null means no hat.
 * Dressing and the standalone image share one placing helper, which keeps the pieces aligned alike
 * in both.
 */
#include "game/play/HeroHats.h"

#include <iterator>
#include <string_view>

#include "game/store/PurchaseHelper.h"
#include "game/store/ProductIds.h"
#include "qvframework/core/QvString.h"
#include "qvframework/visual/BaseElement.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ImageQuads.h"

namespace HeroHats {
namespace {

// In the order the hero looks for the active one.
constexpr Hat kHats[] = {{"hat1", -1, -1}, {"hat2", 1, 0},     {"hat3", 3, 2},  {"hat4", 6, -1},
                         {"hat5", 5, 4},   {"hatred", 12, 11}, {"hat6", 8, -1}, {"hat7", 10, -1}};
// Every piece is placed against hat2's, which sit at the holders' origin.
constexpr int32_t kFrontReference = 1, kBackReference = 0;

QvString* productOf(const Hat& hat) { return makeProductId(QvString::createWithStdString(hat.key)); }

// The piece in the holder, placed by its quad's centre against the reference piece's.
Image* placePiece(BaseElement* holder, int32_t quad, int32_t reference) {
  Image* image = Image::createWithResIDQuad(makeImageId(kImage, quad));
  image->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
  // With the quad's centre at (120, 80) and the reference's at (100, 90), the piece sits at (20,
  // -10); the reference piece itself lands at (0, 0).
  const Vector at = getQuadCenter(makeImageId(kImage, quad)), ref = getQuadCenter(makeImageId(kImage, reference));
  image->setPosition(at.x - ref.x, at.y - ref.y);
  holder->addChild(image);
  return image;
}

void putOn(BaseElement* hero, int32_t quad, int32_t reference, QvString* holderName, BaseElement** piece) {
  BaseElement* holder = hero->getChildWithName(holderName);
  if (!holder) return;
  // Done even when there is no piece to add.
  holder->passColorToChildren = false;
  if (quad >= 0) *piece = placePiece(holder, quad, reference);
}

}  // namespace

const Hat* hatOf(const QvString* productId) {
  if (!productId) return nullptr;
  for (const Hat& hat : kHats) {
    if (QvString::equal(productOf(hat), productId)) return &hat;
  }
  return nullptr;
}

const Hat* hatOfNumber(int32_t number) {
  static constexpr const char* kByNumber[] = {"hat2", "hat3", "hat4", "hat5", "hat6", "hat7"};
  constexpr int32_t kFirst = 5;
  // 5 gives index 0 and 10 gives index 5; 4 and 11 are turned away before the array is read.
  if (number < kFirst || number >= kFirst + static_cast<int32_t>(std::size(kByNumber))) return nullptr;
  for (const Hat& hat : kHats) {
    if (std::string_view(hat.key) == kByNumber[number - kFirst]) return &hat;
  }
  return nullptr;
}

bool isBlitzHat(const Hat* hat) {
  return hat && (std::string_view(hat->key) == "hat6" || std::string_view(hat->key) == "hat7");
}

const Hat* wornHat(bool withBlitzHats) {
  // The first active entry ends the search, even "hat1", which has no pieces and so leaves the
  // hero bare.
  for (const Hat& hat : kHats) {
    if (!withBlitzHats && isBlitzHat(&hat)) continue;
    if (PurchaseHelper::getAmount(productOf(hat)) == PurchaseHelper::kActive) return &hat;
  }
  return nullptr;
}

void dress(BaseElement* hero, const Hat* hat, BaseElement** front, BaseElement** back) {
  // Both pointers are read here, so they must be null or point to a live piece. This runs before
  // the hero check, so old pieces come off even when the hero is null.
  for (BaseElement** piece : {front, back}) {
    if (*piece) {
      (*piece)->setEnabled(false);
      (*piece)->markForRemoval();
      *piece = nullptr;
    }
  }
  if (!hero) return;
  putOn(hero, hat ? hat->front : -1, kFrontReference, U"hat_front"_qs, front);
  putOn(hero, hat ? hat->back : -1, kBackReference, U"hat_back"_qs, back);
}

BaseElement* createHatImage(const Hat* hat) {
  if (!hat || hat->front < 0) return nullptr;
  BaseElement* stack = BaseElement::create();
  const Vector size = getQuadSize(makeImageId(kImage, kFrontReference));
  stack->setSize(size.x, size.y);
  // Added first so that it lies behind the front piece; "hat4", for one, has no back and skips
  // this.
  if (hat->back >= 0) placePiece(stack, hat->back, kBackReference);
  placePiece(stack, hat->front, kFrontReference);
  return stack;
}

}  // namespace HeroHats
