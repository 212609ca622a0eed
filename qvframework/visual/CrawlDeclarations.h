#pragma once

#include <string>
#include <vector>

#include "qvframework/core/Vector.h"

// What an element tells the tools that walk the element tree (the crawl) beyond its controls.

// A swipe the player is meant to make on an element (a rope to cut), where its touches arrive
// (design units). The crawl makes it, as it taps the controls.
struct DeclaredSwipe {
  Vector from, to;
  std::string name;  // what it does, for the crawl's map: "cut the rope"
};

// An element with such swipes: the ones that make sense now (none when there is nothing left to
// swipe).
class DeclaresSwipes {
 public:
  virtual ~DeclaresSwipes() = default;
  virtual std::vector<DeclaredSwipe> declaredSwipes() const = 0;
};

// An element that goes away by itself within seconds while it plays (a movie playing out): the
// crawl waits for it as for a screen transition.
class PassesByItself {
 public:
  virtual ~PassesByItself() = default;
  virtual bool passing() const = 0;
};
