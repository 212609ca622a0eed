#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "qvframework/app/CrawlProbe.h"
#include "qvframework/app/linux/CommandLine.h"
#include "qvframework/app/linux/LifeCycle.h"
#include "qvframework/app/linux/Script.h"
#include "qvframework/app/linux/TimeChangeWatch.h"

namespace QvF {
namespace Linux {

class GameAreaSurface;
class GLView;
class SdlSurface;

// Runs timers whose time has come. Called once per loop iteration, also while the application
// is inactive. The engine's timer queue is served from here.
void runDueTimers();

// The program's host: opens the window (or the headless surface), starts the engine through the
// GL view, and runs the main loop. Each iteration of the loop is one display tick: window and
// script events, the tasks posted to the main thread, the due timers, then one frame while the
// application is active. A window paces its ticks to the display's refresh rate; a headless run
// (or one with --fixed-dt) moves the engine's clock a fixed step per tick instead and runs as
// fast as it can.
class Host : private LifeCycle::Listener, private ScriptTarget {
 public:
  Host(const HostOptions& options, Script& script);
  ~Host() override;
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // Runs until the window closes, the script terminates or the frame count is reached.
  // Returns the process's exit code.
  int run();

 private:
  struct PendingShot {
    std::string path;
    int64_t frame = 0;
  };

  // LifeCycle::Listener: the engine hears each event first, then the GL view.
  void willResignActive() override;
  void didEnterBackground() override;
  void willEnterForeground() override;
  void didBecomeActive() override;
  void willTerminate() override;

  // ScriptTarget
  void scriptTouch(const std::string& phase, int64_t finger, float x, float y) override;
  void scriptResign() override;
  void scriptBackground() override;
  void scriptForeground() override;
  void scriptBecome() override;
  void scriptTerminate() override;
  void scriptMemoryWarning() override;
  void scriptTimeChange() override;
  void scriptBack() override;
  void scriptResize(int32_t width, int32_t height) override;
  void scriptScreenshot(const std::string& path) override;
  void scriptOpenUrl(const std::string& url) override;
  void scriptPush(const std::string& payload) override;
  void scriptOrientation(bool landscape) override;
  int32_t scriptActiveScreen() override;
  bool scriptPopupShown(const std::string& name) override;
  void scriptEnd(int32_t exitCode, const std::string& message) override;
  void scriptCrawlWatch() override { crawl_.watch(); }
  void scriptCrawlDump(const std::string& path) override;
  bool scriptControlCentre(const std::string& label, float& x, float& y) override;
  bool scriptPopupCloseCentre(float& x, float& y) override;
  // A headless run whose script has ended without quit stops after its bound of game time.
  void checkScriptBound();
  // The game asked to end the run.
  static bool quitRequested();

  void startClock();
  // A notification that came due while the game was not running opens it.
  void prepareLaunchOptions();
  // Hands the game every notification that has come due.
  void deliverDueNotifications();
  // Tells the engine of a significant change of the system's time since the last check.
  void checkTimeChange();
  // The display tick's timestamp in seconds.
  double tickTimestamp() const;
  // Ends a tick: moves the clock and, in a window, waits for the next refresh.
  void finishTick();
  void pumpEvents();
  // Focus leaving the window: touches in progress are cancelled before the resign.
  void loseFocus();
  void frameDrawn();
  bool finishScreenshots();

  HostOptions options_;
  Script& script_;
  LifeCycle lifeCycle_;
  std::unique_ptr<SdlSurface> surface_;
  // The part of the window the game draws into, portrait unless landscape is allowed.
  std::unique_ptr<GameAreaSurface> gameArea_;
  std::unique_ptr<GLView> view_;
  TimeChangeWatch timeWatch_;
  bool fixedStep_ = false;
  double fixedDt_ = 1.0 / 60.0;
  int64_t ticks_ = 0;
  int64_t framesDrawn_ = 0;
  double realStart_ = 0;
  double lastRealTime_ = 0;
  double nextDeadline_ = 0;
  bool mouseDown_ = false;
  std::vector<PendingShot> shots_;
  // The crawler's view of the frames (only a script asks for it).
  CrawlProbe crawl_;
  double lastFrameDrawn_ = 0;
  std::vector<std::string> shotErrors_;
  std::optional<int32_t> scriptExit_;
  int64_t ticksAfterScript_ = 0;
};

}  // namespace Linux
}  // namespace QvF
