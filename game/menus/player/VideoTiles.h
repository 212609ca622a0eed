#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "game/ads/VideoLibrary.h"
#include "qvframework/resources/ImageBatchLoader.h"
#include "qvframework/ui/ButtonDelegate.h"
#include "qvframework/visual/BaseElement.h"

class Button;
class Image;
class ImageBatchLoader;
class Text;
class VideoEpisodeElement;
class VideoCollectionElement;

// The player atlas the tiles, the lists and the player screen draw from.
constexpr int32_t kPlayerAtlas = 197;
constexpr int32_t playerQuad(int32_t index) { return (kPlayerAtlas << 16) | index; }

class VideoEpisodeElementDelegate {
 public:
  virtual ~VideoEpisodeElementDelegate() = default;
  virtual void onEpisodeTapped(VideoEpisodeElement* tile) = 0;
};

class VideoCollectionElementDelegate {
 public:
  virtual ~VideoCollectionElementDelegate() = default;
  virtual void onCollectionTapped(VideoCollectionElement* tile) = 0;
};

// The text under "prefix + language" (the chosen language, else the device's), else under
// "prefix + en"; when that is missing too an empty entry is added for it and "" is the answer.
std::string getLocalizedField(std::map<std::string, std::string>& titles, const std::string& prefix);

// A tile of the cartoon lists: a framed picture that loads only while the tile is in view (a
// spinner until it is there), a title on a plate, a bounce when touched and a pop-in when shown.
// The picture comes from the image batch loader, whose worker hands it over; the tile moves it
// to the main thread before it touches the tree.
class VideoElement : public BaseElement, public ImageBatchLoaderDelegate, public ButtonDelegate {
 public:
  // Seconds in view without a cached picture before the download starts.
  static constexpr float kLoadDelay = 0.6f;

  VideoElement* init() override;
  void dealloc() override;
  virtual void initLayout();
  virtual std::string getPictureUrl() const = 0;
  virtual std::string getPictureName() const = 0;
  // The pop-in after delay seconds, played when the list reveals the tile.
  virtual void setAppearDelay(float delay);
  // The loader's worker thread: hands the picture to the main thread.
  void addButtonWithImage(Texture2D* image) override;
  virtual void onPressed() = 0;
  virtual void refresh() {}
  void onButtonPressed(int32_t id) override;

  // In view: starts loading (at once with a cached picture, else after kLoadDelay in view).
  void loadIfNeeded(float dt);
  // Out of view: the picture goes and the spinner comes back.
  void unload();
  // Visible, and the pop-in plays.
  void reveal();
  void setTitle(const std::string& text);
  bool onTouchDown(float x, float y, int32_t touchIndex) override;

  bool isLoaded() const { return loaded; }
  bool isLoading() const { return loader != nullptr; }
  Text* titleText() const { return title; }
  BaseElement* spinnerElement() const { return spinner; }
  Button* pictureButton() const { return button; }
  int32_t tapTimelineIndex() const { return tapTimeline; }
  int32_t appearTimelineIndex() const { return appearTimeline; }

 protected:
  // The main thread's half of addButtonWithImage.
  void showPicture(Texture2D* image);
  void addSpinner();
  void dropLoader();

  ImageBatchLoader* loader = nullptr;  // retained while loading
  BaseElement* spinner = nullptr;      // in the tree
  Text* title = nullptr;
  BaseElement* frame = nullptr;
  Image* badge = nullptr;
  Button* button = nullptr;
  bool loaded = false;
  int32_t tapTimeline = -1;
  int32_t appearTimeline = -1;
  float waitTime = 0;

 private:
  // Read by the main-thread task the worker posts: null once the tile has gone.
  std::shared_ptr<VideoElement*> self_ = std::make_shared<VideoElement*>(this);
};

// The tile of one video, with the unwatched badge until the video has been started once.
class VideoEpisodeElement : public VideoElement {
 public:
  static VideoEpisodeElement* create();
  VideoEpisodeElement* initWith(const VideoLibrary::Video& video, VideoEpisodeElementDelegate* delegate);
  std::string getPictureUrl() const override;
  std::string getPictureName() const override;
  void onPressed() override;
  void refresh() override;

  const VideoLibrary::Video& video() const { return video_; }
  bool showsBadge() const;

 private:
  VideoLibrary::Video video_;
  VideoEpisodeElementDelegate* delegate_ = nullptr;  // not retained
};

// The tile of one playlist: cards behind the frame and a badge with its number of videos.
class VideoCollectionElement : public VideoElement {
 public:
  static VideoCollectionElement* create();
  void initLayout() override;
  VideoCollectionElement* initWith(const VideoLibrary::Playlist& playlist, VideoCollectionElementDelegate* delegate);
  std::string getPictureUrl() const override;
  std::string getPictureName() const override;
  void onPressed() override;

  const VideoLibrary::Playlist& playlist() const { return playlist_; }
  Text* countText() const { return count_; }

 private:
  VideoLibrary::Playlist playlist_;
  VideoCollectionElementDelegate* delegate_ = nullptr;  // not retained
  Text* count_ = nullptr;
};
