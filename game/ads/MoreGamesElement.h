#pragma once

#include <cstdint>

#include "qvframework/ui/ButtonDelegate.h"
#include "qvframework/visual/BaseElement.h"
#include "qvframework/visual/TimelineDelegate.h"

class BaseBanner;
class BaseBannerSystem;
class MoreGamesBannerSystem;
class MoreGamesScrollableContainer;
class View;

// The main menu's list of the studio's other games, named "MoreGamesBanner": one framed entry per
// banner whose picture is here (the picture with sparkles drifting over it, the banner's text
// beside it), in a list that scrolls up and down and hands sideways drags to the outer element.
// A tap on an entry opens the banner's link.
class MoreGamesElement : public BaseElement, public ButtonDelegate, public TimelineDelegate {
 public:
  static constexpr const char* kName = "MoreGamesBanner";
  static constexpr int32_t kAtlas = 199;  // "more_games"
  static constexpr int32_t kSparkles = 5;
  static constexpr int32_t kSparkleTimelines = 5;
  // The atlas' quads: the caps, the entry's card slices, text place, inner panel, picture place,
  // the first of the three frames, the sparkle and the list's area.
  enum Quad : int32_t { kCapShade = 0, kCapLedge = 1, kCardTop = 4, kCardMiddle = 5, kCardBottom = 6, kTextPlace = 7,
                        kInnerPanel = 8, kPicturePlace = 9, kFirstFrame = 10, kSparkle = 13, kListArea = 15 };

  static MoreGamesElement* create();
  // The menu's call: the view is not needed, the system must be the more-games one.
  MoreGamesElement* initWith(View* view, BaseBannerSystem* system, BaseElement* outer);
  MoreGamesElement* initWithSystem(MoreGamesBannerSystem* system, BaseElement* outer);

  void onButtonPressed(int32_t buttonId) override;
  void timelineFinished(Timeline* timeline) override;

  MoreGamesScrollableContainer* getList() const { return list_; }
  // The column of entries inside the list (its spacers included).
  BaseElement* getColumn() const { return column_; }
  int32_t getPressedBannerId() const { return pressedBannerId_; }

 private:
  BaseElement* createEntry(BaseBanner* banner, int32_t frameQuad);
  void addSparkle(BaseElement* slot);
  void addCaps();

  MoreGamesBannerSystem* system_ = nullptr;  // the manager's, outlives the menu
  MoreGamesScrollableContainer* list_ = nullptr;
  BaseElement* column_ = nullptr;
  BaseElement* outer_ = nullptr;  // not retained: it holds this element
  int32_t idleTimelineCount_ = kSparkleTimelines;
  int32_t pressedBannerId_ = -1;
};
