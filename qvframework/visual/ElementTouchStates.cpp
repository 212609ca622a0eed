/*
 * Walks the children below a root in the same way for saving and restoring, passing over empty
 * slots. Saving appends to records, and restoring finds a child there by pointer; a child without
 * a record keeps its flags.
 */
#include "qvframework/visual/ElementTouchStates.h"

#include "qvframework/visual/BaseElement.h"

ElementTouchStates* ElementTouchStates::create(bool recursive) {
  auto* states = new ElementTouchStates();
  states->recursive = recursive;
  return qvAutorelease(states);
}

void ElementTouchStates::saveAndSetTouchMode(BaseElement* root, uint32_t mask, bool on) {
  if (!root) return;
  for (int32_t i = 0; i < root->childrenCount(); ++i) {
    BaseElement* child = root->getChild(i);
    if (!child) continue;
    records.push_back({child, mask, child->hasTouchMode(BaseElement::kTouchable)});
    child->setTouchMode(mask, on);
    if (recursive) saveAndSetTouchMode(child, mask, on);
  }
}

void ElementTouchStates::restoreTouchModes(BaseElement* root) {
  if (!root) return;
  for (int32_t i = 0; i < root->childrenCount(); ++i) {
    BaseElement* child = root->getChild(i);
    if (!child) continue;
    for (const Record& record : records) {
      if (record.element != child) continue;
      child->setTouchMode(record.mask, record.previous);
      // The earliest record wins: after two saves that switch touch off, a child's records read
      // true, then false, and true is restored.
      break;
    }
    if (recursive) restoreTouchModes(child);
  }
}
