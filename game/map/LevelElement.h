#pragma once

#include "game/map/GraphElement.h"
#include "qvframework/ui/ButtonDelegate.h"
#include "qvframework/visual/TimelineDelegate.h"

class AnimatedButtonEx;
class LevelNode;

// A level button on the map (element file 52 "level_open.pb"): the numbered button of an open
// level with its medal slots, or the lock of a locked one, the lock-opening burst, the marker of
// the hero's level and the friends' pictures. Drawn in two passes (setSelected).
class LevelElement : public GraphElement, public TimelineDelegate, public ButtonDelegate {
 public:
  static constexpr int32_t kElementFile = 52;
  static constexpr int32_t kAtlas = 180;
  static constexpr int32_t kUnlockSound = 348;
  static constexpr int32_t kFriendsFile = 49;  // the frame of a friend's picture

  static LevelElement* create(Vector position, LevelNode* node);
  virtual LevelElement* initWithPos(Vector position, LevelNode* node);
  void timelineFinished(Timeline* timeline) override;
  void onButtonPressed(int32_t buttonId) override;

  void playUnlockAnimation();
  void playIdleTimeline();
  void startBlinkAnimation();
  void stopBlinkAnimation();
  // First pass (false): everything but the avatars and the number; second pass (true): the
  // avatars and the number of an open level.
  void setSelected(bool avatarsOnly);

  bool isLocked() const { return locked_; }
  BaseElement* getButton() const;
  BaseElement* getLockHolder() const { return lockHolder_; }
  BaseElement* getBlinkLayer() const { return blinkLayer_; }
  BaseElement* getNumber() const { return number_; }
  // A frame per friend of the social network who has reached this level, in friends' order.
  BaseElement* getAvatarsLayer() const { return avatarsLayer_; }
  // The medal slots, in the order of the parts "_medal", "_medal2", "_medal3" used.
  int32_t medalSlotCount() const { return medalSlots_; }
  int32_t medalCount() const { return medals_; }

 private:
  void addMedals();
  void addFriends();
  // The lock timeline of the node's look: 0 for the second look, 1 for the first.
  int32_t lockTimeline() const;

  BaseElement* blinkLayer_ = nullptr;  // children
  BaseElement* lockLayer_ = nullptr;
  BaseElement* lockHolder_ = nullptr;
  AnimatedButtonEx* button_ = nullptr;
  BaseElement* avatarsLayer_ = nullptr;
  BaseElement* number_ = nullptr;  // the level's number, in the button's part "_numbers"
  bool locked_ = false;
  int32_t medalSlots_ = 0;
  int32_t medals_ = 0;
  LevelNode* node_ = nullptr;
};
