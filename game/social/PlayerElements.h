#pragma once

#include <memory>

#include "qvframework/text/Text.h"
#include "qvframework/visual/BaseElement.h"

class Player;

// A player's picture, 50 x 50: the busy wheel until the player's picture question is settled,
// then the picture (the wheel stays when there is none to show). The element shares the
// player, so it draws that player's face whatever becomes of the list it came from.
class AvatarElement : public BaseElement {
 public:
  static constexpr float kSide = 50;

  static AvatarElement* create(std::shared_ptr<Player> player);
  AvatarElement* initWithPlayer(std::shared_ptr<Player> player);
  void update(float dt) override;

  const std::shared_ptr<Player>& player() const { return player_; }
  BaseElement* spinner = nullptr;  // a child
  BaseElement* picture = nullptr;  // a child once shown

 private:
  std::shared_ptr<Player> player_;
  bool done_ = false;
};

// A player's name in the small font: empty until the name question is settled. A left-aligned
// name scaled by its parent keeps its left edge.
class NameElement : public Text {
 public:
  static constexpr int32_t kFont = 110;

  static NameElement* create(std::shared_ptr<Player> player);
  NameElement* initWithPlayer(std::shared_ptr<Player> player);
  void update(float dt) override;

 private:
  void refresh();

  std::shared_ptr<Player> player_;
  bool done_ = false;
};
