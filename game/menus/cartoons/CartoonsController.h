#pragma once

#include <cstdint>
#include <map>

#include "game/media/VideoSeams.h"
#include "game/menus/Krel2View.h"
#include "qvframework/ui/ButtonDelegate.h"

class HBox;
class SelectableAnimatedButton;
class Text;

// The cartoons screen (screen 7): the video frame with the current episode's title, a strip of
// episode cells and the back button. An episode plays in the web video page over the frame;
// its page loading marks it watched. Leaving hands the map's pending cartoon reward back to the
// screen it came from, with whether a video started.
class CartoonsController : public Krel2View, public ButtonDelegate, public YouTubeProxyDelegate {
 public:
  static constexpr int32_t kPlayerResource = 205;
  static constexpr int32_t kBackgroundResource = 198;
  static constexpr int32_t kBackButtonId = 0;
  static constexpr int32_t kShareButtonId = 1;
  static constexpr int32_t kFirstCellId = 1001;
  static constexpr float kSelectionDelay = 0.5f;

  static CartoonsController* create();
  // Queues the screen's two lists when the resource manager does not hold them yet.
  static void queueResources();
  // The cell id counter is process-wide; tests start it elsewhere.
  static void setNextCellId(int32_t id);

  View* initWithParent(View* parent) override;
  void onActivated() override;
  void onDeactivated() override;
  void update(float dt) override;
  bool processButtonDown(QV_BASE_BUTTON_EVENT event) override;

  void onButtonPressed(int32_t id) override;
  void onVideoPageLoaded(int32_t episode) override;
  void onVideoPlaying() override;

  void onEpisodePressed(int32_t number);
  // Around a graphics restore: the web page goes and comes back.
  void resumeVideo();
  void pauseVideo();
  bool isPlayingVideo() const { return playing_; }
  int32_t currentEpisode() const { return current_; }
  // The cell id of an episode, -1 when it has no cell.
  int32_t cellIdOf(int32_t number) const;
  const std::map<int32_t, int32_t>& cellEpisodes() const { return cellToEpisode_; }
  // The cell's content (backgrounds, picture, badges) of an episode, or null.
  BaseElement* cellElement(int32_t number) const;

 private:
  void createCartoonsView();
  // Only where the platform has a share sheet.
  void addShareBoard(float lift);
  void share();
  BaseElement* createStrip(float height);
  SelectableAnimatedButton* createCell(const struct Episode& episode);
  void leave();
  SelectableAnimatedButton* cellOf(int32_t number) const;

  int32_t initialEpisode_ = -1;
  int32_t current_ = -1;
  bool started_ = false;
  bool playing_ = false;
  bool selectionDone_ = false;
  float sinceStart_ = 0;
  Text* title_ = nullptr;  // in the tree
  HBox* strip_ = nullptr;  // in the tree
  std::map<int32_t, int32_t> cellToEpisode_;
  std::map<int32_t, int32_t> episodeToCell_;
};
