#include "qvframework/app/linux/Host.h"

#include <SDL.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <thread>

#include "platform/Alerts.h"
#include "platform/FileSystem.h"
#include "platform/LocalNotifications.h"
#include "platform/UrlOpener.h"
#include "qvframework/app/Application.h"
#include "qvframework/app/RoadProbe.h"
#include "qvframework/app/linux/Bridge.h"
#include "qvframework/app/linux/Dumps.h"
#include "qvframework/app/linux/GLView.h"
#include "qvframework/app/linux/Orientation.h"
#include "qvframework/app/linux/SdlSurface.h"
#include "qvframework/core/MainThread.h"
#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/core/QvClock.h"
#include "qvframework/core/RoadTrace.h"
#include "qvframework/core/TimerQueue.h"
#include "qvframework/visual/ScreenSizeMgr.h"

namespace QvF {
namespace Linux {
namespace {

// The mouse is one more finger; real fingers get keys made of their device and finger ids.
constexpr TouchIds::Key kMouseKey = ~TouchIds::Key{0};

TouchIds::Key fingerKey(SDL_TouchID device, SDL_FingerID finger) {
  return (static_cast<TouchIds::Key>(device) << 32) ^ static_cast<TouchIds::Key>(finger);
}

// The centre of a control the crawl's probe found, for a script's tap.
bool centreOf(const std::optional<CrawlControl>& control, float& x, float& y) {
  if (!control) return false;
  x = control->rect.x + control->rect.width / 2;
  y = control->rect.y + control->rect.height / 2;
  return true;
}

double steadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

void runDueTimers() { TimerQueue::instance().runDue(Clock::now()); }

Host::Host(const HostOptions& options, Script& script) : options_(options), script_(script), lifeCycle_(*this) {}

Host::~Host() = default;

int Host::run() {
  // Creates the main thread's pool before anything is autoreleased on it.
  QvAutoreleasePool::drain(false);
  if (options_.trace) setTraceStream(stdout);
  for (const HostOptions::Screenshot& shot : options_.screenshots) shots_.push_back({shot.path, shot.frame});

  SdlSurface::Options surfaceOptions;
  surfaceOptions.headless = options_.headless;
  devicePixelSize(options_.device, surfaceOptions.width, surfaceOptions.height);
  std::string error;
  surface_ = SdlSurface::open(surfaceOptions, error);
  if (!surface_) {
    std::fprintf(stderr, "krel2: %s\n", error.c_str());
    return 1;
  }

  if (!options_.headless) {
    // Someone sits at a window: alerts appear over it and addresses open on the desktop.
    Platform::setAlertBox([this](const Platform::Alert& alert) { return surface_->showMessageBox(alert); });
    Platform::setDesktopHandoff(true);
  }

  startClock();
  prepareLaunchOptions();
  gameArea_ = std::make_unique<GameAreaSurface>(
      *surface_, static_cast<float>(surfaceOptions.width) / static_cast<float>(surfaceOptions.height));
  gameArea_->update(supportedInterfaceOrientations());
  view_ = std::make_unique<GLView>(*gameArea_);
  view_->onFrameDrawn = [this] { frameDrawn(); };
  view_->start(tickTimestamp());
  checkTimeChange();
  // Addresses that opened the game reach it once it has started.
  for (const std::string& url : options_.openUrls) applicationOpenUrl(url);

  while (!lifeCycle_.isTerminated()) {
    if (options_.frames > 0 && framesDrawn_ >= options_.frames) {
      lifeCycle_.close();
      break;
    }
    finishTick();
    pumpEvents();
    script_.tick(*this);
    checkScriptBound();
    MainThread::runPending();
    // Due timers run here, also while the application is inactive.
    runDueTimers();
    if (lifeCycle_.isActive()) deliverDueNotifications();
    if (!lifeCycle_.isTerminated()) deliverPushServiceAnswers();
    if (lifeCycle_.isTerminated()) break;
    if (quitRequested()) {
      RoadTrace::quitRequested();
      lifeCycle_.close();
      break;
    }
    if (view_->isActive()) {
      checkTimeChange();
      gameArea_->update(supportedInterfaceOrientations());
      view_->renderFrame(tickTimestamp());
    } else if (options_.headless && script_.finished()) {
      std::fprintf(stderr, "krel2: the headless run is inactive and its script has ended; quitting\n");
      lifeCycle_.close();
    }
  }

  if (options_.dumpPrefs) {
    Application* application = Application::existingInstance();
    printPreferences(stdout, application ? application->preferences : nullptr);
  }
  if (options_.dumpNotifications) printNotificationSchedule(stdout);

  // The application goes while its context is still there; then the view and the window.
  surface_->makeCurrent();
  delete Application::existingInstance();
  view_.reset();
  gameArea_.reset();
  Platform::setAlertBox({});
  Platform::setDesktopHandoff(false);
  surface_.reset();
  setTraceStream(nullptr);
  const bool shotsTaken = finishScreenshots();
  if (scriptExit_ && *scriptExit_ != 0) return *scriptExit_;
  return shotsTaken ? 0 : 1;
}

bool Host::quitRequested() {
  const Application* application = Application::existingInstance();
  return application && application->quitRequested;
}

void Host::checkScriptBound() {
  if (!options_.headless || options_.frames > 0 || options_.scriptPath.empty() || !script_.finished() || scriptExit_) return;
  ++ticksAfterScript_;
  if (static_cast<double>(ticksAfterScript_) * fixedDt_ < options_.scriptBound) return;
  char message[160];
  std::snprintf(message, sizeof message, "the script ended at line %d without quit; stopped after %g s of game time",
                script_.lastLine(), options_.scriptBound);
  scriptEnd(1, message);
}

void Host::startClock() {
  fixedStep_ = (options_.headless && !options_.realClock) || options_.fixedDt.has_value();
  if (options_.fixedDt) fixedDt_ = *options_.fixedDt;
  if (fixedStep_) {
    Clock::setVirtual(options_.now.value_or(Clock::now()));
  } else if (options_.now) {
    // The clock starts at the given time and then runs at the real pace.
    Clock::setVirtual(*options_.now);
  }
  realStart_ = lastRealTime_ = nextDeadline_ = steadySeconds();
}

// The latest of those that came due opens the game, as the one the player sees on top; the
// system has shown the others, so they are no longer scheduled either.
void Host::prepareLaunchOptions() {
  std::vector<Platform::LocalNotification> due = Platform::LocalNotificationCenter::standard().takeDue(Clock::now());
  if (due.empty()) return;
  Platform::LaunchOptions launch = Platform::launchOptions();
  launch.localNotification = due.back();
  Platform::setLaunchOptions(launch);
  if (options_.trace) {
    std::string kinds;
    for (const auto& entry : due.back().userInfo) kinds += " " + entry.first;
    std::printf("launched by notification%s\n", kinds.c_str());
    std::fflush(stdout);
  }
}

// While the game is in front a notification reaches it when it comes due; one that came due
// while the game was inactive reaches it as it becomes active again, as when the player opens
// the game from it.
void Host::deliverDueNotifications() {
  for (const Platform::LocalNotification& notification :
       Platform::LocalNotificationCenter::standard().takeDue(Clock::now())) {
    applicationDidReceiveLocalNotification(notification);
  }
}

// The tick's timestamp is the monotonic clock: headless, it moves with the engine clock's steps.
void Host::checkTimeChange() {
  const double wall = Clock::now();
  if (timeWatch_.check(wall, tickTimestamp(), localZoneOffset(wall))) applicationSignificantTimeChange();
}

double Host::tickTimestamp() const {
  if (fixedStep_) return static_cast<double>(ticks_) * fixedDt_;
  return steadySeconds() - realStart_;
}

void Host::finishTick() {
  ++ticks_;
  const double now = steadySeconds();
  if (fixedStep_) {
    Clock::advance(fixedDt_);
  } else if (options_.now) {
    Clock::advance(now - lastRealTime_);
  }
  lastRealTime_ = now;
  if (options_.headless) return;

  // Without a vertical sync to wait for, the window keeps to the display's rate by itself.
  const double period = 1.0 / surface_->refreshRate();
  nextDeadline_ += period;
  if (nextDeadline_ < now - period) nextDeadline_ = now;  // fell behind: do not race to catch up
  if (nextDeadline_ > now) std::this_thread::sleep_for(std::chrono::duration<double>(nextDeadline_ - now));
}

void Host::pumpEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_QUIT) {
      lifeCycle_.close();
      continue;
    }
    // Nobody sits at a headless run: only its script acts on it.
    if (options_.headless) continue;
    const bool active = view_->isActive();
    switch (event.type) {
      case SDL_WINDOWEVENT:
        switch (event.window.event) {
          case SDL_WINDOWEVENT_FOCUS_LOST: loseFocus(); break;
          case SDL_WINDOWEVENT_MINIMIZED:
            loseFocus();
            lifeCycle_.minimized();
            break;
          case SDL_WINDOWEVENT_RESTORED: lifeCycle_.restored(); break;
          case SDL_WINDOWEVENT_FOCUS_GAINED: lifeCycle_.focusGained(); break;
          case SDL_WINDOWEVENT_CLOSE: lifeCycle_.close(); break;
          default: break;
        }
        break;
      case SDL_APP_LOWMEMORY: applicationDidReceiveMemoryWarning(); break;
      case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID && active) {
          float x = static_cast<float>(event.button.x), y = static_cast<float>(event.button.y);
          surface_->pointsToPixels(x, y);
          gameArea_->windowToArea(x, y);
          mouseDown_ = true;
          view_->touchBegan(kMouseKey, x, y);
        }
        break;
      case SDL_MOUSEMOTION:
        if (mouseDown_ && (event.motion.state & SDL_BUTTON_LMASK) && active) {
          float x = static_cast<float>(event.motion.x), y = static_cast<float>(event.motion.y);
          surface_->pointsToPixels(x, y);
          gameArea_->windowToArea(x, y);
          view_->touchMoved(kMouseKey, x, y);
        }
        break;
      case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT && mouseDown_) {
          mouseDown_ = false;
          float x = static_cast<float>(event.button.x), y = static_cast<float>(event.button.y);
          surface_->pointsToPixels(x, y);
          gameArea_->windowToArea(x, y);
          if (active) view_->touchEnded(kMouseKey, x, y);
        }
        break;
      case SDL_KEYDOWN:
        // Escape (or a keyboard's back key) is the phone's back key; held keys do not repeat it.
        if ((event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK) && !event.key.repeat && active)
          backKeyPressed();
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        if (!active) break;
        // Finger positions come as fractions of the window.
        float width = 0, height = 0;
        surface_->pixelSize(width, height);
        float x = event.tfinger.x * width, y = event.tfinger.y * height;
        gameArea_->windowToArea(x, y);
        const TouchIds::Key key = fingerKey(event.tfinger.touchId, event.tfinger.fingerId);
        if (event.type == SDL_FINGERDOWN)
          view_->touchBegan(key, x, y);
        else if (event.type == SDL_FINGERMOTION)
          view_->touchMoved(key, x, y);
        else
          view_->touchEnded(key, x, y);
        break;
      }
      default: break;
    }
  }
}

void Host::loseFocus() {
  if (view_->isActive() && view_->hasTouchesDown()) view_->cancelTouchesInProgress();
  mouseDown_ = false;
  lifeCycle_.focusLost();
}

void Host::frameDrawn() {
  ++framesDrawn_;
  if (crawl_.watching()) {
    // The processor time the program took for the frame (all its threads), which a busy
    // machine does not stretch as it does the wall time.
    timespec used{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    const double now = static_cast<double>(used.tv_sec) + used.tv_nsec * 1e-9;
    crawl_.observeFrame(lastFrameDrawn_ > 0 ? now - lastFrameDrawn_ : 0);
    lastFrameDrawn_ = now;
  }
  for (auto it = shots_.begin(); it != shots_.end();) {
    if (it->frame != framesDrawn_) {
      ++it;
      continue;
    }
    std::string error;
    if (!surface_->capture(it->path, error)) shotErrors_.push_back("screenshot " + it->path + ": " + error);
    it = shots_.erase(it);
  }
}

bool Host::finishScreenshots() {
  for (const PendingShot& shot : shots_) {
    shotErrors_.push_back("screenshot " + shot.path + " of frame " + std::to_string(shot.frame) +
                          " was not taken: the run drew " + std::to_string(framesDrawn_) + " frames");
  }
  shots_.clear();
  for (const std::string& message : shotErrors_) std::fprintf(stderr, "krel2: %s\n", message.c_str());
  return shotErrors_.empty();
}

void Host::willResignActive() {
  applicationWillResignActive();
  view_->applicationWillResignActive();
}

void Host::didEnterBackground() { applicationDidEnterBackground(); }

void Host::willEnterForeground() {
  applicationWillEnterForeground();
  checkTimeChange();
}

void Host::didBecomeActive() {
  deliverDueNotifications();
  applicationDidBecomeActive();
  view_->applicationDidBecomeActive();
}

void Host::willTerminate() { applicationWillTerminate(); }

void Host::scriptTouch(const std::string& phase, int64_t finger, float x, float y) {
  // An inactive application gets no touches.
  if (!view_->isActive()) return;
  const ScreenSizeMgr& screen = ScreenSizeMgr::instance();
  const float px = (x + screen.offset.x) * screen.scale.x;
  const float py = (y + screen.offset.y) * screen.scale.y;
  const auto key = static_cast<TouchIds::Key>(finger);
  if (phase == "down")
    view_->touchBegan(key, px, py);
  else if (phase == "move")
    view_->touchMoved(key, px, py);
  else if (phase == "up")
    view_->touchEnded(key, px, py);
  else
    view_->touchCancelled(key, px, py);
}

void Host::scriptResign() { loseFocus(); }

void Host::scriptBackground() {
  loseFocus();
  lifeCycle_.minimized();
}

void Host::scriptForeground() { lifeCycle_.restored(); }

void Host::scriptBecome() { lifeCycle_.focusGained(); }

void Host::scriptTerminate() { lifeCycle_.close(); }

void Host::scriptMemoryWarning() {
  if (!lifeCycle_.isTerminated()) applicationDidReceiveMemoryWarning();
}

void Host::scriptTimeChange() {
  if (!lifeCycle_.isTerminated()) applicationSignificantTimeChange();
}

// Like a touch, the key reaches only an active application.
void Host::scriptBack() {
  if (view_->isActive()) backKeyPressed();
}

void Host::scriptResize(int32_t width, int32_t height) { surface_->resize(width, height); }

void Host::scriptScreenshot(const std::string& path) { shots_.push_back({path, framesDrawn_ + 1}); }

void Host::scriptOpenUrl(const std::string& url) {
  if (!lifeCycle_.isTerminated()) applicationOpenUrl(url);
}

// Delivered whatever the state: in front, inactive or in the background.
void Host::scriptPush(const std::string& payload) {
  if (!lifeCycle_.isTerminated()) applicationDidReceiveRemoteNotification(payload);
}

// The window keeps its size and swaps its sides when they do not fit the orientation.
void Host::scriptOrientation(bool landscape) {
  float width = 0, height = 0;
  surface_->pixelSize(width, height);
  if ((width > height) != landscape && width != height) {
    surface_->resize(static_cast<int32_t>(height), static_cast<int32_t>(width));
  }
}

int32_t Host::scriptActiveScreen() {
  const RoadProbe* probe = RoadProbe::installed();
  return probe ? probe->activeScreen() : -1;
}

bool Host::scriptPopupShown(const std::string& name) {
  const RoadProbe* probe = RoadProbe::installed();
  return probe && probe->isPopupShown(name);
}

void Host::scriptCrawlDump(const std::string& path) {
  if (!Platform::writeFileAtomically(path, crawl_.describe())) {
    shotErrors_.push_back("crawl dump " + path + " could not be written");
  }
}

bool Host::scriptControlCentre(const std::string& label, float& x, float& y) {
  return centreOf(crawl_.findControl(label), x, y);
}

bool Host::scriptPopupCloseCentre(float& x, float& y) { return centreOf(crawl_.findPopupClose(), x, y); }

void Host::scriptEnd(int32_t exitCode, const std::string& message) {
  if (!message.empty()) std::fprintf(stderr, "krel2: %s\n", message.c_str());
  scriptExit_ = exitCode;
  lifeCycle_.close();
}

}  // namespace Linux
}  // namespace QvF
