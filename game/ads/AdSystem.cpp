/*
 * Loads network ads, shows them when the ad logic says so and reports their ends to that logic.
 * One shared State owns the logic and the ad sources; init fills it, and processEvent asks the
 * logic and passes its choice to interstitial. A video's source is chosen ahead of time, dropped
 * when the video ends and chosen again by a timer. ExternalAdsPresenter is the second way in, for
 * screens that ask for an ad themselves and must hear of its end.
 */
#include "game/ads/AdSystem.h"

#include <string>
#include <utility>

#include "game/ads/AnalyticsSupervisor.h"
#include "game/prefs/PreferenceKeys.h"
#include "qvframework/core/AppConfiguration.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvNumber.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/RoadTrace.h"
#include "qvframework/core/TimerQueue.h"

namespace ExtInterstitial {
namespace {

constexpr double kReloadSeconds = 15.0;
constexpr int32_t kInterstitialKind = 1;
constexpr int32_t kVideoKind = 2;
constexpr int32_t kEitherKind = 3;

Preferences* prefs() { return Preferences::sharedInstance; }

// videoSource owns nothing: it points at videoInterstitialDelegate or rewardedVideoDelegate, or is
// null while no video is ready, and must be cleared before those two are destroyed. The factory is
// not owned either.
struct State {
  AdSourceFactory* factory = nullptr;
  std::unique_ptr<AdLogic> logic;
  std::unique_ptr<Krel2AdProtocol> interstitialDelegate;
  std::unique_ptr<Krel2AdProtocol> videoInterstitialDelegate;
  std::unique_ptr<Krel2AdProtocol> rewardedVideoDelegate;
  Krel2AdProtocol* videoSource = nullptr;
  bool started = false;
  bool shutDown = false;
  QvF::TimerQueue::TimerId reloadTimer = 0;
  std::string gameId;
  // Bumped whenever the sources go, so that late completions of old ones are ignored.
  int32_t generation = 0;
};

State& state() {
  static State instance;
  return instance;
}

bool readyOf(const std::unique_ptr<Krel2AdProtocol>& source) { return source && source->canShowAds(); }

// Reads back the place that processEvent stored for the last event.
bool atLevelPlace() { return prefs() && prefs()->getInt(ANLTCS_AD_SHOWN_PLACE) == 1; }

void logBanner(const char* event, int32_t timesShown = -1) {
  AnalyticsSupervisor::instance()->logEventF2pWithParams(event, [timesShown](QvDictionary* parameters) {
    parameters->setObjectForKey(U"ad"_qs, U"banner_id"_qs);
    if (timesShown >= 0) parameters->setObjectForKey(QvNumber::numberWithInt(timesShown), U"times_shown"_qs);
  });
}

// The ad being shown was traced as shown: an ad that ends inside its show is said to be shown
// before it is said to be closed.
bool shownTraced = true;

void traceShown(const char* kind) {
  if (shownTraced) return;
  shownTraced = true;
  RoadTrace::line(std::string("ad shown ") + kind);
}

// Shows through show(handler) and traces the ad: shown, else failed; closed with its value.
bool showTraced(const char* kind, const std::function<bool(std::function<void(float)>)>& show,
                std::function<void(float)> closed) {
  // A source may call its completion inside show. The handler then traces "shown" before "closed",
  // and the traceShown after show finds the flag set and stays silent.
  shownTraced = false;
  const bool started = show([kind, closed = std::move(closed)](float value) {
    traceShown(kind);
    RoadTrace::line(std::string("ad closed ") + kind + " value " + std::to_string(static_cast<int>(value)));
    closed(value);
  });
  if (started) {
    traceShown(kind);
  } else {
    // Nothing is on screen, so the flag goes back to its resting value.
    shownTraced = true;
    RoadTrace::line(std::string("ad failed ") + kind);
  }
  return started;
}

// A completion that still finds the sources it was asked of.
std::function<void(bool)> whileCurrent(std::function<void(bool)> then) {
  // The number is taken when the request is made: asked at generation 3, an answer that comes
  // after dropSources has moved on to 4 is ignored.
  const int32_t generation = state().generation;
  return [generation, then = std::move(then)](bool answer) {
    if (state().generation == generation) then(answer);
  };
}

// The rewarded source is created at its first need and kept until dropSources. With no factory, or
// none created, videoSource stays null and the timer tries again.
void useRewardedVideo() {
  State& s = state();
  if (!s.rewardedVideoDelegate && s.factory) s.rewardedVideoDelegate = s.factory->createRewardedVideo(s.gameId);
  if (!s.rewardedVideoDelegate) return;
  if (s.rewardedVideoDelegate->canShowAds()) {
    s.videoSource = s.rewardedVideoDelegate.get();
    return;
  }
  s.rewardedVideoDelegate->loadAds(whileCurrent([](bool loaded) {
    if (loaded) state().videoSource = state().rewardedVideoDelegate.get();
  }));
}

// Prefers a source that is ready, the video interstitial before the rewarded video. If neither is,
// it loads the video interstitial and turns to the rewarded one when that load fails, so
// videoSource may be set only later, from a completion.
void chooseVideoSource() {
  State& s = state();
  if (readyOf(s.videoInterstitialDelegate)) {
    s.videoSource = s.videoInterstitialDelegate.get();
  } else if (readyOf(s.rewardedVideoDelegate)) {
    s.videoSource = s.rewardedVideoDelegate.get();
  } else if (s.videoInterstitialDelegate) {
    s.videoInterstitialDelegate->loadAds(whileCurrent([](bool loaded) {
      if (loaded) {
        state().videoSource = state().videoInterstitialDelegate.get();
      } else {
        useRewardedVideo();
      }
    }));
  } else {
    useRewardedVideo();
  }
}

bool showVideo() {
  State& s = state();
  if (!s.videoSource || !s.videoSource->canShowAds()) return false;
  // A local copy, because the end of the ad clears videoSource, possibly while showAds is still
  // running.
  Krel2AdProtocol* source = s.videoSource;
  const bool started = showTraced(
      "video",
      [source](std::function<void(float)> closed) {
        // The source answers whether the video was skipped: a skipped one is worth 0, one seen
        // through kVideoWatched.
        return source->showAds(whileCurrent([closed = std::move(closed)](bool skipped) {
          closed(skipped ? 0.0f : ExternalAdsPresenterDelegate::kVideoWatched);
        }));
      },
      [](float value) {
        // The timer picks the next source.
        state().videoSource = nullptr;
        AdSystem::onVideoShown(value);
      });
  if (started && atLevelPlace()) logBanner("LEVWONSCR_VIDEOAD_SHOWN");
  return started;
}

bool showInterstitial() {
  State& s = state();
  // Readiness is asked at the moment of showing; init starts the load without waiting for its
  // result.
  if (!readyOf(s.interstitialDelegate)) return false;
  Krel2AdProtocol* source = s.interstitialDelegate.get();
  const bool started = showTraced(
      "interstitial",
      [source](std::function<void(float)> closed) {
        return source->showAds(whileCurrent([closed = std::move(closed)](bool) { closed(1.0f); }));
      },
      [](float) {
        if (AdLogic* logic = state().logic.get()) logic->onInterstitialFinished();
      });
  if (started && atLevelPlace() && prefs()) {
    logBanner("LEVWONSCR_INTERSTITIAL_SHOWN", prefs()->addToInt(ANLTCS_AD_INTERSTITIAL_times_shown));
  }
  return started;
}

void dropSources() {
  State& s = state();
  // Raised before the sources are destroyed, so that a completion arriving from here on already
  // counts as stale. The logic and the factory stay.
  ++s.generation;
  if (s.reloadTimer) QvF::TimerQueue::instance().cancel(s.reloadTimer);
  s.reloadTimer = 0;
  s.videoSource = nullptr;
  s.interstitialDelegate.reset();
  s.videoInterstitialDelegate.reset();
  s.rewardedVideoDelegate.reset();
  s.started = false;
}

}  // namespace

void AdSystem::setSourceFactory(AdSourceFactory* factory) { state().factory = factory; }

void AdSystem::install(std::unique_ptr<AdLogic> logic) { state().logic = std::move(logic); }

// The old sources go before the new logic is installed, so no late completion of theirs reaches
// it. The factory must be set beforehand, or no interstitial source is created.
void AdSystem::init(std::unique_ptr<AdLogic> logic, bool tablet) {
  State& s = state();
  dropSources();
  install(std::move(logic));
  s.started = true;
  s.shutDown = false;
  const QvF::AppConfiguration& ids = QvF::AppConfiguration::instance();
  // Must be set before chooseVideoSource, which may create the rewarded source with it.
  s.gameId = ids.adRewardedVideoGameId;
  if (s.factory) {
    s.interstitialDelegate = s.factory->createInterstitial(
        ids.adPartnerId, tablet ? ids.adInterstitialSiteTablet : ids.adInterstitialSitePhone);
    s.videoInterstitialDelegate =
        s.factory->createInterstitial(ids.adPartnerId, tablet ? ids.adVideoSiteTablet : ids.adVideoSitePhone);
  }
  if (s.interstitialDelegate) s.interstitialDelegate->loadAds([](bool) {});
  chooseVideoSource();
  s.reloadTimer = QvF::TimerQueue::instance().schedule(kReloadSeconds, true, [] {
    // Does nothing while a source is chosen, so a video that is ready is not loaded again.
    if (!state().videoSource && state().started) chooseVideoSource();
  });
}

bool AdSystem::processEvent(int32_t event) {
  RoadTrace::adEvent(event);
  AdLogic* logic = adLogic();
  if (!logic) return false;
  const bool levelPlace = event == AdLogic::kEventBetweenLevels || event == AdLogic::kEventRestart ||
                          event == AdLogic::kEventModeSwitch;
  // Stored before an ad is shown, since the analytics of its start and end read it through
  // atLevelPlace: events 29, 30 and 31 store 1, others 0.
  if (prefs()) prefs()->setInt(levelPlace ? 1 : 0, ANLTCS_AD_SHOWN_PLACE, false);
  // Asked once per event, because the logic may move its counters while answering.
  switch (logic->whatToDo(event)) {
    case AdLogic::kVideoElseInterstitial:
      interstitial(kEitherKind);
      return false;
    case AdLogic::kVideoOnly:
      return interstitial(kVideoKind);
    case AdLogic::kInterstitialOnly:
      return interstitial(kInterstitialKind);
    case AdLogic::kVideoFirst:
      // The interstitial is tried only if no video started.
      return interstitial(kVideoKind) || interstitial(kInterstitialKind);
    case AdLogic::kOwnBanner:
      logic->showOwnInterstitial();
      return false;
    default:
      return false;
  }
}

// Here kind is compared as a whole number, and 3 means a video or, failing that, an interstitial.
bool AdSystem::interstitial(int32_t kind) {
  if (kind == kVideoKind) return showVideo();
  if (kind == kInterstitialKind) return showInterstitial();
  if (kind == kEitherKind) return showVideo() || showInterstitial();
  return false;
}

// The logic is told first, so it can record that ads are off. The mark stays until the next init.
void AdSystem::shutdown() {
  if (AdLogic* logic = adLogic()) logic->disableAds();
  dropSources();
  state().shutDown = true;
}

bool AdSystem::isShutDown() { return state().shutDown; }

// The video bit is tested first and decides alone, so a mask of 3 answers for the video only; a
// caller that wants to know of either asks twice, as isAnyAdAvailable does.
bool AdSystem::canShowAds(int32_t mask) {
  const State& s = state();
  if (mask & kVideoKind) return s.videoSource && s.videoSource->canShowAds();
  if (mask & kInterstitialKind) return readyOf(s.interstitialDelegate);
  return false;
}

void AdSystem::onVideoShown(float value) {
  if (atLevelPlace()) logBanner("LEVWONSCR_VIDEOAD_WATCHED");
  if (AdLogic* logic = adLogic()) logic->onVideoFinished(value);
}

AdLogic* AdSystem::adLogic() { return state().logic.get(); }

// Null when no logic is installed or when it is of another class.
MainAdLogic* AdSystem::mainAdLogic() { return dynamic_cast<MainAdLogic*>(adLogic()); }

// The generation is not set back, so completions from before the reset stay stale.
void AdSystem::resetForTests() {
  dropSources();
  State& s = state();
  s.logic.reset();
  s.factory = nullptr;
  s.shutDown = false;
}

}  // namespace ExtInterstitial

using ExtInterstitial::AdSystem;

ExternalAdsPresenter* ExternalAdsPresenter::instance() {
  static ExternalAdsPresenter presenter;
  return &presenter;
}

bool ExternalAdsPresenter::isAnyAdAvailable() const { return AdSystem::canShowAds(2) || AdSystem::canShowAds(1); }

int32_t ExternalAdsPresenter::availableAdKinds() const {
  return (AdSystem::canShowAds(2) ? 2 : 0) | (AdSystem::canShowAds(1) ? 1 : 0);
}

// The state is set before the ad starts, because the ad may end inside its own show. A kind of 3
// is narrowed to what is ready: 1 if only an interstitial is, 0 if nothing is, and then the
// delegate hears of the end straight away.
void ExternalAdsPresenter::show(ExternalAdsPresenterDelegate* delegate, int32_t kind, int64_t context) {
  delegate_ = delegate;
  context_ = context;
  kind_ = kind == 3 ? availableAdKinds() : kind;
  showing_ = true;
  MainAdLogic* logic = AdSystem::mainAdLogic();
  // Set before the ad starts: onAdShown reads it at the end to keep this ad out of the automatic
  // count.
  if (logic) logic->presenterRequested = true;
  ExternalAdsPresenterDelegate::Params before;
  before.kind = kind_;
  before.context = context_;
  if (delegate_) delegate_->onExternalAdsPreShow(before);
  if (AdSystem::interstitial(kind_)) return;
  // Nothing showed after all (the source failed after saying it was ready): the screen must not
  // wait for an end that never comes, its paused sounds with it.
  if (logic) logic->presenterRequested = false;
  ExternalAdsPresenterDelegate::Params nothing;
  nothing.context = context_;
  finish(nothing);
}

void ExternalAdsPresenter::onAdFinished(int32_t kind, float value) {
  // The ends of automatic ads can arrive here too; without a running show there is nobody to tell.
  if (!showing_) return;
  ExternalAdsPresenterDelegate::Params after;
  after.kind = kind;
  after.value = value;
  after.context = context_;
  finish(after);
}

// The state is cleared before the delegate is told, so the delegate may call show again from its
// callback; clearing afterwards would wipe out that new request. The context still reaches it, as
// the callers copy it into params first.
void ExternalAdsPresenter::finish(ExternalAdsPresenterDelegate::Params params) {
  ExternalAdsPresenterDelegate* told = delegate_;
  delegate_ = nullptr;
  showing_ = false;
  context_ = 0;
  if (told) told->onExternalAdsPostShow(params);
}
