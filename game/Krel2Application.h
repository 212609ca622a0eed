#pragma once

#include <cstdint>

#include "qvframework/core/Application.h"

class Krel2RootController;

// The game's application: chooses the game's managers, does the game's launch set-up around the
// engine's, and turns the life-cycle events into the root controller's pause and resume.
class Krel2Application : public QvF::Application {
 public:
  // The factory the program registers with QvF::Application::setFactory.
  static QvF::Application* create();
  // Debugging: the launch puts the contact sheet of this image resource over the screens.
  static void showContactSheet(int32_t resourceId);

  void onApplicationDidFinishLaunching(float width, float height) override;
  void onApplicationWillResignActive() override;
  void onApplicationDidBecomeActive() override;
  View* createRootController() override;
  ResourceMgr* createResourceMgr() override;
  QvF::SoundService* createSoundMgr() override;
  QvF::MovieService* createMovieMgr() override;

  Krel2RootController* root() const;
};
