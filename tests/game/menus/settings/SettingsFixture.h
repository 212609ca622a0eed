#pragma once

// The settings pages on the generated bundle: strings, fonts, the button and menu atlases, the
// button animations and the sounds, the player's language chosen per test. The pages open under
// a host view with immediate transitions, so a press shows its page at once.
#include <memory>
#include <string>
#include <vector>

#include "game/menus/settings/SettingsController.h"
#include "game/resources/GameResourcesOnBundle.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/visual/View.h"
#include "tests/support/TestSupport.h"

class SettingsFixture : public EngineTest, public SettingsDelegate {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Loads every resource the pages use in the language.
  void speak(const std::string& language);
  // A fresh settings page opened under the host (its own transitions immediate).
  SettingsController* openSettings();
  // The page's sub-pages switch at once too.
  static void makeImmediate(View* view);

  void onLanguageChanged(QvString* code) override { languagesHeard.push_back(code->toStdString()); }
  void onSettingsClosed() override { ++closedCount; }

  std::unique_ptr<GameResourcesOnBundle> resources;
  View* host = nullptr;
  std::vector<std::string> languagesHeard;
  int closedCount = 0;
  // "EVENT key=value ..." for every analytics event.
  std::vector<std::string> events;
  std::vector<std::string> trace;
  int32_t traceWatch = 0;
};

// Buttons and toggles in tree order, by id (a toggle's inner buttons not counted).
std::vector<int32_t> buttonIdsIn(const BaseElement* element);
// The button (or toggle) with the id under the element; null when none.
BaseElement* findButton(const BaseElement* element, int32_t id);
