/*
 * Downloads native ads through the mediation network and builds the banner that shows them.
 * fetch() makes a new wrapper, whose download has two asynchronous steps, first the ad's content
 * and then its picture; the finished record goes to the provider, and MainAdSystem is told of
 * success or failure. createElement() builds the banner from that record, and a tap on it returns
 * through onButtonPressed() to the wrapper's click handling. Late answers are dropped with the
 * help of a shared pointer cell, emptied when the wrapper dies, and a download number.
 */
#include "game/ads/MediatedNativeAd.h"

#include <algorithm>
#include <utility>

#include "game/ads/MainAdSystem.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/resources/GameStrings.h"
#include "platform/AdNetworks.h"
#include "qvframework/core/AppConfiguration.h"
#include "qvframework/core/DeviceInfo.h"
#include "qvframework/core/Md5.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvClock.h"
#include "qvframework/core/QvString.h"
#include "qvframework/gfx/ExternalImageDecoder.h"
#include "qvframework/text/RichText.h"
#include "qvframework/text/Text.h"
#include "qvframework/ui/Button.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ImageQuads.h"
#include "qvframework/visual/KeyFrame.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "qvframework/visual/Timeline.h"

namespace {

// Quads of the banner's atlas. The plate is the origin the others are placed against; the title
// area, icon area and label width are used just for their measures and are not drawn.
enum Quad : int32_t { kPlate = 0, kTitleArea = 1, kIconArea = 3, kLabelPlate = 4, kLabelWidth = 5, kClose = 7,
                      kDecoration = 8 };
constexpr int32_t kTitleFont = 106;
constexpr int32_t kTitleSecondFont = 110;
constexpr int32_t kAdLabel = 294;
constexpr float kFadeInSeconds = 0.3f;
constexpr float kFadeOutSeconds = 0.2f;
constexpr float kCloseTouchMargin = 25;
constexpr int32_t kFrames[] = {9, 11, 10};

int32_t quad(int32_t index) { return makeImageId(MediatedNativeAd::kAtlas, index); }

// One fetcher shared by the wrappers. It is empty until setIconFetcher() is called, and a download
// that reaches onLoaded() before that fails.
KREL2NativeAd::IconFetcher& iconFetcher() {
  static KREL2NativeAd::IconFetcher fetcher;
  return fetcher;
}

// An image of the atlas at its place relative to the plate.
Image* placedQuad(int32_t index) {
  Image* image = Image::createWithResIDQuad(quad(index));
  image->setAnchors(BaseElement::LEFT | BaseElement::TOP, BaseElement::LEFT | BaseElement::TOP);
  setPositionRelativeToQuad(image, quad(kPlate), quad(index));
  return image;
}

// An empty element the size of a quad at its place on the plate.
BaseElement* areaOf(int32_t index) {
  BaseElement* area = BaseElement::create();
  const Vector size = getQuadSize(quad(index));
  area->setSize(size.x, size.y);
  area->setAnchors(BaseElement::LEFT | BaseElement::TOP, BaseElement::LEFT | BaseElement::TOP);
  setPositionRelativeToQuad(area, quad(kPlate), quad(index));
  return area;
}

// The icon's straight B, G, R, A pixels as a texture's straight R, G, B, A.
Texture2D* iconTexture(const ExternalImage& icon) {
  // Widened before multiplying, so the product is not computed in int. A 64 by 64 icon gives 4096
  // pixels and a buffer of 16384 bytes.
  const std::size_t count = static_cast<std::size_t>(icon.width) * icon.height;
  std::unique_ptr<uint8_t[]> rgba(new uint8_t[count * 4]);
  for (std::size_t i = 0; i < count; ++i) {
    // Swaps the first and third bytes: 10, 20, 30, 255 becomes 30, 20, 10, 255.
    rgba[i * 4 + 0] = icon.pixels[i * 4 + 2];
    rgba[i * 4 + 1] = icon.pixels[i * 4 + 1];
    rgba[i * 4 + 2] = icon.pixels[i * 4 + 0];
    rgba[i * 4 + 3] = icon.pixels[i * 4 + 3];
  }
  return createTextureFromStraightRgba(rgba.get(), icon.width, icon.height);
}

// The close button: quad 7 for both states, easy to hit.
class NativeAdCloseButton : public BaseElement, public ButtonDelegate {
 public:
  static NativeAdCloseButton* create() {
    auto* element = new NativeAdCloseButton();
    element->init();
    Button* button = Button::createWithElements(Image::createWithResIDQuad(quad(kClose)),
                                                Image::createWithResIDQuad(quad(kClose)), 0);
    button->setTouchIncrease(kCloseTouchMargin, kCloseTouchMargin, kCloseTouchMargin, kCloseTouchMargin);
    button->setAnchors(LEFT | TOP, LEFT | TOP);
    button->delegate = element;
    element->addChild(button);
    element->setSize(button->width, button->height);
    element->setAnchors(LEFT | TOP, LEFT | TOP);
    return qvAutorelease(element);
  }

  void onButtonPressed(int32_t buttonId) override {
    if (buttonId != 0) return;
    Preferences* prefs = Preferences::sharedInstance;
    // The count is kept across runs and returns to 0 after 9999. Going from 2 to 3 brings the
    // no-ads offer, going from 3 to 4 does not. Without preferences it is taken as 1, so no offer
    // comes.
    const int32_t presses = prefs ? (prefs->getInt(PREFS_DISABLE_AD_POPUP_VIEWS) + 1) % 10000 : 1;
    if (prefs) prefs->setInt(presses, PREFS_DISABLE_AD_POPUP_VIEWS, true);
    if (presses % 3 == 0 && MainAdSystem::host()) MainAdSystem::host()->offerNoAdsBundle();
    MainAdSystem::closeBanner();
  }
};

// The banner: its close button first, then a tap in its lower right part (where the network's
// click area lies) is a click on the ad.
class NativeAdBanner : public BaseElement {
 public:
  static NativeAdBanner* create(ButtonDelegate* clicks) {
    auto* banner = new NativeAdBanner();
    banner->init();
    // Its click area is tested where it was last drawn.
    banner->setTouchMode(kOwnTouchNeedsHit, true);
    banner->clicks_ = clicks;
    return qvAutorelease(banner);
  }
  // Children go first, so a touch the close button takes does not start a click on the ad. A click
  // needs both the press and the release inside the click area.
  bool onTouchDown(float x, float y, int32_t touchIndex) override {
    if (BaseElement::onTouchDown(x, y, touchIndex)) return true;
    pressed_ = clickable && inClickArea(x, y);
    return pressed_;
  }
  bool onTouchUp(float x, float y, int32_t touchIndex) override {
    if (BaseElement::onTouchUp(x, y, touchIndex)) return true;
    const bool click = pressed_ && clickable && inClickArea(x, y);
    pressed_ = false;
    if (click && clicks_) clicks_->onButtonPressed(MediatedNativeAd::kTouchTag);
    return click;
  }
  bool clickable = false;

 private:
  // 90 % of the width and 60 % of the height, in the bottom right corner.
  bool inClickArea(float x, float y) const {
    // A banner 200 wide and 100 high drawn at 0, 0 takes clicks from x 20 to 200 and y 40 to 100.
    return isPointInsideArea(drawX + width * 0.1f, drawY + height * 0.4f, drawX + width, drawY + height, x, y);
  }
  ButtonDelegate* clicks_ = nullptr;
  bool pressed_ = false;
};

// Just the alpha changes, as red, green and blue stay at 1 in both keys.
Timeline* fade(float from, float to, float seconds, TimelineDelegate* delegate) {
  Timeline* timeline = Timeline::createWithMaxKeyFrames(2);
  timeline->addKeyFrame(0, keyFrameType(TRACK_COLOR), 1, 1, 1, from);
  timeline->addKeyFrame(seconds, keyFrameType(TRACK_COLOR), 1, 1, 1, to);
  timeline->loopCount = 0;
  timeline->delegate = delegate;
  return timeline;
}

}  // namespace

// ---- KREL2NativeAd ----------------------------------------------------------------------------

void KREL2NativeAd::setIconFetcher(IconFetcher fetcher) { iconFetcher() = std::move(fetcher); }

KREL2NativeAd::KREL2NativeAd(MediatedNativeAd* owner)
    : owner_(owner), self_(std::make_shared<KREL2NativeAd*>(this)) {}

// Callbacks still waiting share the cell, not the wrapper. Emptying it makes them do nothing, and
// the pending refresh is cancelled too.
KREL2NativeAd::~KREL2NativeAd() {
  *self_ = nullptr;
  stopTimer();
}

// Serves the first download and the timed refreshes alike. During a refresh the provider keeps its
// old record, so the ad already shown can stay until the new one is complete.
void KREL2NativeAd::startDownload() {
  if (state_ == kDownloading) return;
  const QvF::AppConfiguration& ids = QvF::AppConfiguration::instance();
  nativeAd_ = std::make_unique<Platform::Ads::MediationNativeAd>(
      ids.adPartnerId, QvNative::isIPad() ? ids.adNativeSiteTablet : ids.adNativeSitePhone);
  stopTimer();
  state_ = kDownloading;
  impressionLogged_ = false;
  // Numbers the request, so an answer to download 1 that arrives while download 2 runs is ignored.
  // State and number are set before request(), so even an immediate answer would find them right.
  const int32_t download = ++download_;
  nativeAd_->request([self = self_, download](bool loaded) {
    if (*self) (*self)->onLoaded(loaded, download);
  });
}

void KREL2NativeAd::onLoaded(bool loaded, int32_t download) {
  if (download != download_ || state_ != kDownloading) return;
  const Platform::Ads::NativeAdContent& content = nativeAd_->content();
  // The icon is preferred, with the ad's main image as a fallback. With neither address the ad
  // counts as failed.
  const std::string& url = content.iconUrl.empty() ? content.imageUrl : content.iconUrl;
  if (!loaded || url.empty() || !iconFetcher()) {
    fail();
    return;
  }
  iconFetcher()(url, [self = self_, download](std::shared_ptr<const ExternalImage> icon) {
    if (*self) (*self)->onIcon(std::move(icon), download);
  });
}

void KREL2NativeAd::onIcon(std::shared_ptr<const ExternalImage> icon, int32_t download) {
  if (download != download_ || state_ != kDownloading) return;
  if (!icon) {
    fail();
    return;
  }
  const Platform::Ads::NativeAdContent& content = nativeAd_->content();
  auto record = std::make_unique<NativeAdRecord>();
  // Derived from the display name alone, so two ads of the same name share an id.
  record->adId = md5Hex(content.displayName.data(), content.displayName.size());
  record->title = content.displayName;
  record->callToAction = content.callToAction;
  record->icon = std::move(icon);
  owner_->setRecord(std::move(record));
  // Record and state must be in place before MainAdSystem is told: it may build a banner during
  // that call, and logImpression() does nothing unless the state is kValid.
  state_ = kValid;
  MainAdSystem::onNativeAdLoaded();
  // Started after MainAdSystem has been told, because replacing a banner there involves a hide,
  // and hide() on this provider stops the timer.
  startTimer(kRefreshSeconds);
  // The planned time is kept so that click() can work out what is left of the wait.
  timerEvent_ = QvF::Clock::now() + kRefreshSeconds;
}

// No retry is scheduled here; another attempt needs a new fetch() or startDownload().
void KREL2NativeAd::fail() {
  stopTimer();
  state_ = kFailed;
  MainAdSystem::onNativeAdFailed();
}

// Building several banners from one ad reports a single impression; startDownload() clears the
// flag for the next ad.
void KREL2NativeAd::logImpression() {
  if (impressionLogged_ || state_ != kValid || !nativeAd_) return;
  nativeAd_->logImpression();
  impressionLogged_ = true;
}

void KREL2NativeAd::click() {
  if (!nativeAd_) return;
  nativeAd_->click([self = self_] { if (*self) (*self)->stopTimer(); },
                   [self = self_] {
                     // Resumes with the time that was left, but at least 3 s. With the refresh due
                     // at 100, a return at 90 waits 10 s, and returns at 99 or 130 wait 3 s.
                     if (*self) (*self)->startTimer(std::max((*self)->timerEvent_ - QvF::Clock::now(), kAfterPageSeconds));
                   });
}

// Replaces a pending timer, so one at most is waiting. The callback zeroes timer_ before it starts
// the download, so the stopTimer() in there does not cancel a timer that has already fired.
void KREL2NativeAd::startTimer(double seconds) {
  stopTimer();
  timer_ = QvF::TimerQueue::instance().schedule(seconds, false, [self = self_] {
    if (!*self) return;
    (*self)->timer_ = 0;
    (*self)->startDownload();
  });
}

// Zero stands for no timer, which makes repeated calls harmless.
void KREL2NativeAd::stopTimer() {
  if (timer_) QvF::TimerQueue::instance().cancel(timer_);
  timer_ = 0;
}

// ---- MediatedNativeAd -------------------------------------------------------------------------

MediatedNativeAd& MediatedNativeAd::instance() {
  // Created on first use and not deleted, so banners can keep it as their click and timeline
  // delegate.
  static MediatedNativeAd* provider = new MediatedNativeAd();
  return *provider;
}

namespace {
int32_t frameTurn = 0;
}  // namespace

// Each call moves the turn on, so asking for the frame also changes what the next banner gets.
int32_t MediatedNativeAd::nextFrameQuad() { return kFrames[frameTurn++ % 3]; }

// A running download is left to finish. Otherwise the old record and wrapper go at once, along
// with the wrapper's timer, and createElement() returns null until the new ad is in.
void MediatedNativeAd::fetch() {
  if (wrapper_ && wrapper_->state() == KREL2NativeAd::kDownloading) return;
  record_.reset();
  wrapper_ = std::make_unique<KREL2NativeAd>(this);
  wrapper_->startDownload();
}

bool MediatedNativeAd::isReady() const { return wrapper_ && wrapper_->state() == KREL2NativeAd::kValid; }

void MediatedNativeAd::setRecord(std::unique_ptr<NativeAdRecord> record) { record_ = std::move(record); }

BaseElement* MediatedNativeAd::createElement() {
  // Checked before the frame is drawn, so a refused banner does not use up a turn.
  if (!record_ || record_->adId.empty() || record_->title.empty()) return nullptr;
  const int32_t frameQuad = nextFrameQuad();

  Image* plate = Image::createWithResIDQuad(quad(kPlate));
  plate->setAnchors(BaseElement::LEFT | BaseElement::TOP, BaseElement::LEFT | BaseElement::TOP);
  plate->setName(QvString::createWithUtf8("banner", -1));
  plate->addChild(placedQuad(kDecoration));
  Image* labelPlate = placedQuad(kLabelPlate);
  plate->addChild(labelPlate);

  // The title, fitted into its area (half as high again, as long titles take two lines).
  BaseElement* titleArea = areaOf(kTitleArea);
  const std::string markup = "[/h][#000000ff]" + nativeAdTitle(record_->title);
  RichText* title = RichText::createFittingWithImages(QvString::createWithUtf8(markup.c_str(), -1), kTitleFont,
                                                      kTitleSecondFont, titleArea->width, titleArea->height * 1.5f,
                                                      0.1f, 1.0f, {});
  title->setAnchors(BaseElement::HCENTER | BaseElement::VCENTER, BaseElement::HCENTER | BaseElement::VCENTER);
  titleArea->addChild(title);
  plate->addChild(titleArea);

  Text* label = Text::createWithFont(kTitleFont, gameString(kAdLabel));
  // The label is scaled to 95 % of the quad's width, up or down. For a quad 100 wide the target is
  // 95: a text 190 wide gets 0.5, one 50 wide gets 1.9. An empty text keeps its scale.
  const float labelWidth = getQuadSize(quad(kLabelWidth)).x * 0.95f;
  if (label->width > 0) label->setScale(labelWidth / label->width, labelWidth / label->width);
  label->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
  labelPlate->addChild(label);

  if (record_->icon) {
    // Without a texture the banner is still built, just without its icon.
    if (Texture2D* texture = iconTexture(*record_->icon)) {
      Image* icon = Image::createWithTexture(texture);
      const Vector area = getQuadSize(quad(kIconArea));
      const float longer = std::max(icon->width, icon->height);
      // Fits the longer side into the shorter side of the area and keeps the proportions. An icon
      // of 120 by 100 in an area of 80 by 60 gets 60 / 120 = 0.5 and shows at 60 by 50.
      const float scale = longer > 0 ? std::min(area.x, area.y) / longer : 1;
      icon->setScale(scale, scale);
      icon->setAnchors(BaseElement::CENTER, BaseElement::LEFT | BaseElement::TOP);
      const Vector corner = getRelativeQuadOffset(quad(kPlate), quad(kIconArea));
      // The icon is anchored at its centre, so it is placed at the middle of the area rather than
      // at its corner.
      icon->setPosition(corner.x + area.x / 2, corner.y + area.y / 2);
      plate->addChild(icon);
    }
  }

  constexpr int8_t kTopLeft = BaseElement::LEFT | BaseElement::TOP;
  BaseElement* layout = BaseElement::create();
  layout->setAnchors(kTopLeft, kTopLeft);
  layout->addChild(plate);
  // Fitted before the frame is added, so the size comes from the plate and a frame that sticks out
  // does not enlarge it.
  layout->fitSizeToChildren();
  Image* frame = placedQuad(frameQuad);
  layout->addChild(frame);

  BaseElement* touch = BaseElement::create();
  touch->setTag(kTouchTag);
  touch->setAnchors(kTopLeft, kTopLeft);
  touch->addChild(layout);
  touch->fitSizeToChildren();

  NativeAdBanner* banner = NativeAdBanner::create(this);
  banner->addChild(touch);
  // Fitted before the close button is added, which keeps the button out of the size that
  // inClickArea() works with.
  banner->fitSizeToChildren();
  NativeAdCloseButton* close = NativeAdCloseButton::create();
  const Vector closeAt = getRelativeQuadOffset(quad(kPlate), quad(kClose));
  // Shifted by the frame's own x, so the button follows whichever of the three frames was taken.
  close->setPosition(closeAt.x + frame->x, closeAt.y);
  banner->addChild(close);
  banner->setName(QvString::createWithUtf8("NativeAd", -1));
  // MainAdSystem plays these timelines by index, and its soft removal fades a banner only when it
  // has at least two.
  banner->addTimelineAt(fade(0, 1, kFadeInSeconds, this), kFadeIn);
  banner->addTimelineAt(fade(1, 0, kFadeOutSeconds, this), kFadeOut);
  // Makes the banner span the design width: with a design width of 320, content 640 wide gets 0.5.
  const float scale = touch->width > 0 ? ScreenSizeMgr::instance().designSize.x / touch->width : 1;
  banner->setScale(scale, scale);

  // The click area takes the lower part of the banner; the network sees the ad now.
  banner->clickable = true;
  if (wrapper_) wrapper_->logImpression();
  return banner;
}

void MediatedNativeAd::show() {
  clickAreaShown_ = true;
}

// Also stops the refresh, so no timed download starts for a hidden ad. show() does not start the
// timer again; the next successful download does.
void MediatedNativeAd::hide() {
  if (wrapper_) wrapper_->stopTimer();
  clickAreaShown_ = false;
}

void MediatedNativeAd::onButtonPressed(int32_t buttonId) {
  // Taps count between show() and hide(), so a banner that is still fading out after a hide does
  // not open the ad.
  if (buttonId != kTouchTag || !clickAreaShown_) return;
  // Reported before the network's click handling starts, while the stored place is still that of
  // the banner's screen.
  MainAdSystem::processEvent(MainAdSystem::kEventBannerPressed);
  if (wrapper_) wrapper_->click();
}

void MediatedNativeAd::resetForTests() {
  wrapper_.reset();
  record_.reset();
  clickAreaShown_ = false;
  frameTurn = 0;
}
