#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/media/MovieView.h"
#include "qvframework/visual/BaseElement.h"

class Button;

// What the full-screen video player reports and asks; the video client answers.
class PlaybackDelegate {
 public:
  virtual ~PlaybackDelegate() = default;
  virtual void onViewShown() = 0;
  virtual void onViewClosed() = 0;
  virtual void onVideoStarted(int64_t videoId) = 0;
  virtual void onVideoProgress(int64_t videoId, float fraction) = 0;
  virtual void onAdStarted() = 0;
  virtual void onClosePressed() = 0;
  virtual bool shouldShowPreroll() = 0;
  virtual bool isSponsorVideo(int64_t videoId) const = 0;
};

// The full-screen player of the video platform's clips over the game: plays a queue of
// addresses one session each (advancing by itself; a queue of two or more starts again after its
// last, a single video closes at its end), plays the pre-roll ad before a video when the delegate
// asks for one, and shows its close button at the top right except during ads and sponsor clips.
// Pictures and sound come from the movie player. Main thread.
class VideoPlayerView : public BaseElement, private MovieViewOwner {
 public:
  // The player's lifecycle events.
  enum class Event { kAdStarted, kAdCompleted, kSessionReady, kSessionEnded, kPaused, kSessionTerminated };

  // Whether the system has the player package (system version 6.0 and later).
  static bool isSupported();
  // The close button's picture in the bundle.
  static constexpr const char* kCloseButtonFile = "close_button.png";

  // closeButtonSize in pixels (the button is half of it); closeBlock runs once when the view
  // has gone.
  static VideoPlayerView* createWithPlaybackDelegate(PlaybackDelegate* delegate, const Vector& closeButtonSize,
                                                     std::function<void()> closeBlock);

  // Replaces the queue with these addresses and plays its first.
  void playWithUrls(const std::vector<std::string>& urls);
  // Progress over duration of the current video, 0 while its duration is unknown.
  float percentProgress() const;
  // The "videoId" value of the address's query, 0 when there is none.
  static int64_t getVideoIdFromUrl(const std::string& url);
  // Reports the current video's progress and goes; the close block runs.
  void close();
  void closeButtonClicked();
  // The application lost the focus (the video pauses) or came back (a paused video or ad resumes).
  void pauseBySystem();
  void resumeFromBackground();

  bool isCloseButtonShown() const;
  bool isAdPlaying() const { return adIsPlaying_; }
  int64_t currentVideoId() const { return currentVideoId_; }
  // The movie on screen (the ad's or the video's), else null.
  MovieView* movie() const { return movie_; }

  // The pre-roll ad's address ("" plays none).
  std::string prerollUrl;

  void update(float dt) override;
  void draw() override;
  void dealloc() override;
  // Modal: every touch stops here.
  bool onTouchDown(float x, float y, int32_t touchIndex) override;
  bool onTouchUp(float x, float y, int32_t touchIndex) override;
  bool onTouchMove(float x, float y, int32_t touchIndex) override;

 private:
  void setup(const Vector& closeButtonSize);
  void playVideoFromQueue();
  void playVideos(const std::vector<std::string>& list);
  void advanceToNewSession();
  bool openMovie(const std::string& url);
  void dropMovie();
  void lifecycleEvent(Event event);
  void reportProgress();

  void onMovieTouched() override {}
  void onMovieFadedOut() override {}
  void onMovieOver() override;
  bool movieSoundAllowed() override;
  bool movieHasControls() const override { return true; }

  PlaybackDelegate* delegate_ = nullptr;  // not retained
  std::function<void()> closeBlock_;
  std::vector<std::string> videoQueue_;
  std::vector<std::string> sessionList_;  // what the package plays, in turn
  std::size_t nextSession_ = 0;
  std::string sessionUrl_;
  BaseElement* screen_ = nullptr;  // holds the movie
  MovieView* movie_ = nullptr;     // retained while on screen
  Button* closeButton_ = nullptr;
  bool adIsPlaying_ = false;
  bool paused_ = false;
  bool closed_ = false;
  float currentDuration_ = 0;
  float currentProgress_ = 0;
  int64_t currentVideoId_ = 0;
};
