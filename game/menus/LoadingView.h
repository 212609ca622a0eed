#pragma once

#include <cstdint>
#include <vector>

#include "game/menus/AbstractLoadingController.h"
#include "qvframework/visual/TimelineDelegate.h"

class CroppedImage;
class Image;

// The ordinary loading screen's picture: a blue backdrop with a "loading" title and a character
// card whose fill grows with the progress. Once full, it waits half a second, hides the fill and
// plays the card's jump (timeline 1) with the loading sound; the jump's end finishes it.
// Consecutive loadings show the allowed cards in turn.
class LoadingView : public AbstractLoadingView, public TimelineDelegate {
 public:
  static constexpr int32_t kCardCount = 8;
  static constexpr float kFinishDelay = 0.5f;
  static constexpr int32_t kLoadingSound = 332;

  struct Card {
    int32_t backgroundQuad;  // of the loading atlas
    int32_t fillQuad;
    int32_t pictureQuad;  // of the character pictures
    float pictureScale;
  };
  static const Card kCards[kCardCount];

  static LoadingView* create();

  // Card 0, then those of the characters whose introduction was shown, in ascending order.
  static std::vector<int32_t> allowedCards();
  // The card after last in allowed, wrapping; the first when last is not among them.
  static int32_t cardAfter(const std::vector<int32_t>& allowed, int32_t last);

  void dealloc() override;
  void update(float dt) override;
  void setProgress(float percent) override;
  void start() override;
  bool isFinished() const override { return finished; }
  void timelineFinished(Timeline* timeline) override;
  void markFinished() { finished = true; }

  Image* picture = nullptr;      // retained
  CroppedImage* fill = nullptr;  // retained
  BaseElement* card = nullptr;   // retained; also a child
  float finishCountdown = -1;
  bool progressComplete = false;
  bool finished = false;
  int32_t lastCard = 0;

 private:
  void buildCard(int32_t index);
  void build();
};
