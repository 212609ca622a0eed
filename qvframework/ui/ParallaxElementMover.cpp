/*
 * Scrolls rows of repeated tiles without a visible end. addElement fills a row with copies on both
 * sides of the element, and moveRows shifts the row and jumps it by one tile advance when an edge
 * would show. Set the size before adding elements, because the rows copy it.
 */
#include "qvframework/ui/ParallaxElementMover.h"

#include <deque>

namespace {
constexpr int8_t kTopLeft = BaseElement::LEFT | BaseElement::TOP;

float scaledWidth(const BaseElement* element) { return element->width * element->scaleX; }
}  // namespace

ParallaxElementMover* ParallaxElementMover::create() {
  auto* mover = new ParallaxElementMover();
  mover->init();
  return qvAutorelease(mover);
}

void ParallaxElementMover::addElement(BaseElement* element, float speed, float overlap) {
  if (!element) return;
  BaseElement* row = BaseElement::create();
  row->setSize(width, height);
  row->setAnchors(kTopLeft, kTopLeft);
  const int32_t index = addChild(row);
  rows.push_back({index, speed, overlap});

  std::deque<BaseElement*> tiles{element};
  // Each tile advances the row by its width less the overlap; without an advance there is
  // nothing to tile (and no end to the loops below).
  if (scaledWidth(element) - overlap > 0) {
    while (tiles.front()->x > 0) {
      BaseElement* copy = element->copy(true, true, false);
      // At x 30, width 100 and overlap 10, the copy lands at -60 and the loop ends.
      copy->x = tiles.front()->x - scaledWidth(tiles.front()) + overlap;
      tiles.push_front(copy);
    }
    int32_t appended = 0;
    do {
      BaseElement* copy = element->copy(true, true, false);
      copy->x = tiles.back()->x + scaledWidth(tiles.back()) - overlap;
      tiles.push_back(copy);
      ++appended;
    } while (static_cast<float>(appended) * scaledWidth(element) < width);
  }
  for (BaseElement* tile : tiles) row->addChild(tile);
}

void ParallaxElementMover::moveRows(float dt) {
  for (const Row& record : rows) {
    // Rows are found by the index stored when added, so their order among the children must not
    // change.
    BaseElement* row = getChild(record.childIndex);
    if (!row || row->childrenCount() == 0) continue;
    const BaseElement* first = row->getChild(0);
    const BaseElement* last = row->getChild(row->childrenCount() - 1);
    if (!first || !last) continue;
    row->x += dt * record.speed;
    // With width 250, overlap 10 and the last tile at 270, 100 wide, a row at -115 reaches 245 and
    // jumps to -25.
    if (row->width > row->x + last->x + last->width - record.overlap) row->x += scaledWidth(last) - record.overlap;
    if (row->x + first->x + record.overlap > 0) row->x -= scaledWidth(first) - record.overlap;
  }
}
