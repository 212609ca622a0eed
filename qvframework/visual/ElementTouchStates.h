#pragma once

#include <cstdint>
#include <vector>

#include "qvframework/core/QvObject.h"

class BaseElement;

// Switches touch flags of a subtree and remembers what they were, to put them back later
// (tutorials and modal screens limit touches this way).
class ElementTouchStates : public QvObject {
 public:
  static ElementTouchStates* create(bool recursive);

  // For every child of root (and, when recursive, their descendants): remembers whether it was
  // touchable, then sets or clears the mask bits. The root itself is left alone.
  void saveAndSetTouchMode(BaseElement* root, uint32_t mask, bool on);
  // Gives every child of root (and, when recursive, the descendants) its first remembered state.
  void restoreTouchModes(BaseElement* root);

  struct Record {
    BaseElement* element = nullptr;  // not retained
    uint32_t mask = 0;
    bool previous = false;
  };
  std::vector<Record> records;
  bool recursive = false;
};
