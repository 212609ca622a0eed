#pragma once

#include <string>

#include "game/map/GraphElement.h"
#include "qvframework/ui/ButtonDelegate.h"

class CartoonNode;

// A television on the map road (element file 64 "solo_elements.pb", timeline 1 looping) with
// the episode's picture in its part "_screen"; pressing it asks the node.
class CartoonElement : public GraphElement, public ButtonDelegate {
 public:
  static constexpr int32_t kElementFile = 64;
  static constexpr int32_t kAtlas = 180;
  static constexpr int32_t kSizeQuad = 73;
  // "type_1" .. "type_6": quads 77 .. 82; -1 for any other type.
  static int32_t screenQuadOfType(const std::string& type);

  static CartoonElement* create(Vector position, CartoonNode* node);
  virtual CartoonElement* initWithPos(Vector position, CartoonNode* node);
  void onButtonPressed(int32_t buttonId) override;

 private:
  CartoonNode* node_ = nullptr;
};
