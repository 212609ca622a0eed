#pragma once

#include <cstdint>
#include <functional>

#include "game/progress/Rewards.h"
#include "qvframework/core/Vector.h"
#include "qvframework/visual/BaseElement.h"
#include "qvframework/visual/TimelineDelegate.h"

class FlashAnimation;
class Image;
class Text;

// The four moments a day card plays, as timelines of its element file.
struct DayCellTimelines {
  int32_t highlight, claim, appear, final;
};

// A day card's own animation: the parts of an element file that play its four moments, hidden
// until the card appears. The card owns it; its element is one of the card's children.
class DayCellAnimation {
 public:
  // An empty element when the file is not loaded: its moments then end at once.
  DayCellAnimation(int32_t resource, DayCellTimelines timelines, TimelineDelegate* delegate);

  const DayCellTimelines timelines;
  FlashAnimation* const element;
};

// The quads that lay out a day card: where it stands, its picture and its reward's marker (-1:
// no marker). Rows 0-4 the shipped cards by day, rows 5-9 a banner pack's.
struct DayCellLayout {
  int32_t positionQuad, pictureQuad, markerQuad;
};
extern const DayCellLayout dayCellLayouts[10];

// One day of the calendar: its picture and number, its reward in a marker, whether it is past,
// today or to come, and the appear, highlight, claim and final moments the calendar asks for.
// A card reports its appearance (true) and the end of its final moment (false); the big prize's
// card reports the end of its claim, after which its reward flies.
class DSFSupport : public BaseElement, public TimelineDelegate {
 public:
  using AppearedCallback = std::function<void(bool appeared)>;
  using ClaimedCallback = std::function<void()>;

  static constexpr int32_t kElements = 23;  // daily_spin_f2p
  static constexpr int32_t kBigPrizeDay = 4;
  // Timelines of the markers, both elements of daily_spin_f2p.
  struct MarkerTimelines {
    int32_t idle, select, loop, claim, past;
  };
  static constexpr MarkerTimelines kDayMarker = {5, 7, 9, 11, 13};
  static constexpr MarkerTimelines kGiftMarker = {6, 8, 10, 12, 14};

  void dealloc() override;

  void playAppear();
  void playSelect();
  void playClaim();
  void playFinal();
  void setExtrasVisible(bool visible);
  void timelineFinished(Timeline* timeline) override;
  // Where the reward's marker sits, from the card's centre.
  virtual Vector getIconOffset(int32_t day) const = 0;

  int32_t day() const { return day_; }
  bool isClaimed() const { return claimed_; }
  // Where the reward flies from, from the card's centre.
  Vector iconOffset;
  FlashAnimation* animationElement() const { return animation_->element; }
  FlashAnimation* dayMarker() const { return dayMarker_; }
  FlashAnimation* giftMarker() const { return giftMarker_; }
  Image* rewardIcon() const { return rewardIcon_; }
  Text* amountText() const { return amountText_; }
  Image* collectedCheck() const { return collectedCheck_; }

 protected:
  struct Setup {
    int32_t day, currentDay;
    Rewards::Result reward;
    AppearedCallback onAppeared;
    ClaimedCallback onClaimed;
  };
  // Stores the day, places the card by its layout row and builds its animation.
  void initCell(Setup setup, const DayCellLayout& layout, int32_t resource, DayCellTimelines timelines);
  // The marker of the day's state (today, past, to come), hidden until the card has appeared;
  // none for a layout without a marker.
  FlashAnimation* createMarker(const MarkerTimelines& timelines);
  void addDayMarker();
  // The reward's icon in its marker and its amount under it; where it flies from.
  Vector createRewardVisual();
  static Text* createDayLabel(int32_t day);
  // The marker's place on a shipped card of this layout, from the card's centre.
  Vector markerOnCard() const;
  BaseElement* animationChild(const char* name) const;

  DayCellAnimation* animation_ = nullptr;
  Rewards::Result reward_;
  bool claimed_ = false;
  int32_t day_ = 0, currentDay_ = 0;
  AppearedCallback onAppeared_;
  ClaimedCallback onClaimed_;
  FlashAnimation* dayMarker_ = nullptr;
  FlashAnimation* giftMarker_ = nullptr;
  Image* rewardIcon_ = nullptr;
  Text* amountText_ = nullptr;
  Image* collectedCheck_ = nullptr;
  DayCellLayout layout_ = {-1, -1, -1};

 private:
  // Plays the moment, or ends it at once when the element file has none.
  void playMoment(int32_t index);
  void momentEnded(int32_t index);
  void markerTimelineFinished(FlashAnimation* marker, const MarkerTimelines& timelines, Timeline* timeline);
};

// A card of the shipped look.
class DSFSupportDefault : public DSFSupport {
 public:
  static DSFSupportDefault* create();
  DSFSupportDefault* initWithDay(int32_t day, int32_t currentDay, const Rewards::Result& reward,
                                 AppearedCallback onAppeared, ClaimedCallback onClaimed);
  Vector getIconOffset(int32_t day) const override;
};

// A card of a banner pack's look: the pack's day picture, its selected picture over it, and the
// day's figure, when the pack has one, in the place of the reward.
class DSFSupportCustomizable : public DSFSupport {
 public:
  static constexpr int32_t kElements = 21;  // daily_spin_customizable
  static constexpr float kScale = 0.63f;

  static DSFSupportCustomizable* create();
  DSFSupportCustomizable* initWithDay(int32_t day, int32_t currentDay, const Rewards::Result& reward,
                                      AppearedCallback onAppeared, ClaimedCallback onClaimed, Image* dayPicture,
                                      Image* selectedPicture, BaseElement* decoration);
  Vector getIconOffset(int32_t day) const override;
};
