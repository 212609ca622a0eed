#pragma once

#include <cstdint>
#include <vector>

#include "qvframework/ui/Popup.h"

class CharacterIntroPopup;
class FlashAnimation;
class QvDictionary;
class RectangleElement;

class CharacterIntroPopupDelegate : public PopupDelegate {
 public:
  // The intro starts: the level freezes its scene.
  virtual void characterIntroStarted(CharacterIntroPopup* popup) = 0;
};

// Introduces a character the first time a level features it: after the delay it dims the level,
// plays the intro animation (element file 17) with the character's picture and name and closes
// itself at the animation's end. Swallows every touch while it is in the tree.
class CharacterIntroPopup : public Popup {
 public:
  static constexpr int32_t kAnimation = 17;
  static constexpr int32_t kPictures = 141;
  static constexpr int32_t kSound = 265;
  static constexpr float kFrameStep = 0.0167f;

  static CharacterIntroPopup* create();
  // "name" picks the character (exact case; anything else the hero), "delay" the seconds to wait.
  virtual CharacterIntroPopup* initWithDictionary(const QvDictionary* request);
  // 0 first, then every other character already introduced, ascending.
  static std::vector<int32_t> shownCharacterIds();
  static int32_t characterIdOf(const QvString* name);

  void setDelegate(CharacterIntroPopupDelegate* newDelegate);
  void update(float dt) override;
  bool onTouchDown(float, float, int32_t) override { return true; }
  bool onTouchUp(float, float, int32_t) override { return true; }
  bool onTouchMove(float, float, int32_t) override { return true; }
  void timelineFinished(Timeline* timeline) override;
  void dealloc() override;

  CharacterIntroPopupDelegate* introDelegate = nullptr;  // not retained
  BaseElement* animation = nullptr;
  RectangleElement* shade = nullptr;
  float delay = 0;
  int32_t characterId = 0;
  bool started = false;
  bool finished = false;

 private:
  void start();
  void finish();
};
