#pragma once

class Preferences;
class ResourceMgr;
class View;

namespace QvF {

class MovieService;
class RootViewProxy;
class SoundService;

// The engine's application: one per process. It creates the managers every part of the game
// uses, runs each frame's update and draw for the host, turns the platform's life-cycle events
// into virtual operations the game overrides, and drains the main thread's autorelease pool
// after every update and every draw.
class Application {
 public:
  using Factory = Application* (*)();

  // The program registers the game's factory before the first instance() call; the engine never
  // names the game's classes.
  static void setFactory(Factory factory);
  // Builds the application through the factory on the first call.
  static Application* instance();
  // The instance, or null when none exists yet; never builds one.
  static Application* existingInstance();

  // Registers the new object as the instance; there can be only one.
  Application();
  // Releases the managers, drains the pool and forgets the instance.
  virtual ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  virtual void onApplicationDidFinishLaunching(float width, float height);
  virtual void onApplicationWillTerminate() {}
  virtual void onScreenSizeChanged(float, float) {}
  virtual void onApplicationWillResignActive() {}
  virtual void onApplicationDidEnterBackground() {}
  virtual void onApplicationWillEnterForeground() {}
  virtual void onApplicationDidBecomeActive() {}
  virtual void onMemoryWarning() {}
  virtual void onSignificantTimeChange() {}
  virtual void onGraphicsRestored() {}
  // One step of the restore after a lost context; true while more remain.
  virtual bool restoreNextResource();
  // The factories hand back objects the application keeps (count 1, not autoreleased); a
  // factory that answers null leaves its manager out.
  virtual View* createRootController();
  virtual RootViewProxy* createRootViewProxy();
  virtual ResourceMgr* createResourceMgr();
  virtual SoundService* createSoundMgr();
  virtual MovieService* createMovieMgr();
  virtual Preferences* createPreferences();

  // The host's frame: update, then draw; resize before the update when the drawable changed.
  void update(float dt);
  void draw();
  void resize(float width, float height);
  // The platform's back key, down the root controller's tree; whether a screen took it. Like
  // touches, it goes nowhere while the graphics are lost or being restored.
  bool backKeyPressed();

  void applicationWillResignActive();
  void applicationDidBecomeActive();
  void applicationWillTerminate();
  // The player chose to leave: the host ends the run as when its window is closed.
  void requestQuit() { quitRequested = true; }

  View* rootController = nullptr;
  RootViewProxy* rootViewProxy = nullptr;
  ResourceMgr* resourceMgr = nullptr;
  SoundService* soundMgr = nullptr;
  MovieService* movieMgr = nullptr;
  Preferences* preferences = nullptr;
  // The GL context is lost; draw probes for its return.
  bool contextLost = false;
  // Resources are being reloaded after the context came back.
  bool restoringResources = false;
  bool quitRequested = false;
};

}  // namespace QvF
