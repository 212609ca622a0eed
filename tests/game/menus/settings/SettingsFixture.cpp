/*
 * Builds the settings pages on the generated bundle below a host view, and records what they
 * report as plain text that tests can compare. SetUp creates the resources and loads them in
 * English before it makes the host, then installs the root view provider, the analytics listener
 * and the trace watch. Tests open a page with openSettings, press buttons on it and read the
 * recorded lines or walk its elements with the two search functions. TearDown removes the
 * callbacks before it frees what they use.
 */
#include "tests/game/menus/settings/SettingsFixture.h"

#include <json/json.h>

#include "game/ads/AnalyticsSupervisor.h"
#include "game/resources/ResourceIds.h"
#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/core/RoadTrace.h"
#include "qvframework/ui/Button.h"
#include "qvframework/ui/ScreenTransitions.h"
#include "qvframework/ui/ToggleButton.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "qvframework/visual/ViewTransition.h"

namespace {

// Images before the element files that show them.
const std::vector<int32_t> kPageResources = {STRINGS_TABLE, FONT_SMALL, FONT_BIG, 178, 192, 193, 194, 198, 208,
                                             218, 247, 65, 70, 72, 74, 356, 357, 361};

// Valid only between SetUp and TearDown. The root view provider captures nothing and reads this
// pointer whenever it is called.
View* currentHost = nullptr;

// Keys come out in JsonCpp's sorted order, so the line does not depend on the order in which
// parameters were added. A number is written by toStyledString, which ends in a newline; that is
// why the end is trimmed, giving "SETSCR_SOUNDBT_PRESSED sound_on=0".
std::string describe(const char* event, QvDictionary* parameters) {
  std::string line = event;
  const Json::Value values = parameters->toJson();
  for (const std::string& key : values.getMemberNames()) {
    line += " " + key + "=" + (values[key].isString() ? values[key].asString() : values[key].toStyledString());
  }
  while (!line.empty() && line.back() == '\n') line.pop_back();
  return line;
}

// Parents come before their children. A toggle ends the descent, so its inner buttons add no ids,
// while a plain button's children are still searched.
void collectIds(const BaseElement* element, std::vector<int32_t>& ids) {
  if (const auto* toggle = dynamic_cast<const ToggleButton*>(element)) {
    ids.push_back(toggle->buttonID);
    return;
  }
  if (const auto* button = dynamic_cast<const Button*>(element)) ids.push_back(button->buttonID);
  for (int32_t i = 0; i < element->childrenCount(); ++i) collectIds(element->getChild(i), ids);
}

}  // namespace

void SettingsFixture::SetUp() {
  EngineTest::SetUp();
  ScreenSizeMgr::instance().setDesignSize(640, 960);
  ScreenSizeMgr::instance().setScreenSize(640, 960);
  resources = std::make_unique<GameResourcesOnBundle>(KREL2_BUNDLE_DIR);
  resources->openSound();
  speak("en");
  host = new View();
  host->initWithParent(nullptr);
  host->setTransition(ImmediateTransition::create(host));
  // The busy overlay goes over the host.
  currentHost = host;
  View::setRootViewProvider([] { return currentHost; });
  AnalyticsSupervisor::instance()->listener = [this](const char* event, QvDictionary* parameters) {
    events.push_back(describe(event, parameters));
  };
  traceWatch = RoadTrace::watch([this](const std::string& line) { trace.push_back(line); });
}

// The listener and the trace watch capture this, so they go first. The host is released and the
// pool drained while the resources still exist, because views may be kept alive by the pool until
// then.
void SettingsFixture::TearDown() {
  RoadTrace::unwatch(traceWatch);
  AnalyticsSupervisor::instance()->listener = nullptr;
  View::setRootViewProvider(nullptr);
  currentHost = nullptr;
  qvClear(host);
  QvAutoreleasePool::drainAndRelease();
  resources.reset();
  EngineTest::TearDown();
}

void SettingsFixture::speak(const std::string& language) {
  resources->speak(language);
  resources->load(kPageResources);
}

void SettingsFixture::makeImmediate(View* view) {
  view->setTransition(ImmediateTransition::create(view));
}

// The host keeps the page after the release here, so the returned pointer is borrowed and lasts
// until the page leaves slot 0. Tests that open a second page remove the first one beforehand.
SettingsController* SettingsFixture::openSettings() {
  SettingsController* settings = SettingsController::create();
  settings->initWithParent(host);
  settings->settingsDelegate = this;
  makeImmediate(settings);
  host->setChildViewAt(settings, 0);
  settings->release();
  host->showChildView(0);
  return settings;
}

std::vector<int32_t> buttonIdsIn(const BaseElement* element) {
  std::vector<int32_t> ids;
  collectIds(element, ids);
  return ids;
}

// Returns the first match with parents before children. A toggle answers for its whole subtree, so
// an inner button's id can never be taken for a match.
BaseElement* findButton(const BaseElement* element, int32_t id) {
  if (const auto* toggle = dynamic_cast<const ToggleButton*>(element)) {
    return toggle->buttonID == id ? const_cast<BaseElement*>(element) : nullptr;
  }
  if (const auto* button = dynamic_cast<const Button*>(element)) {
    if (button->buttonID == id) return const_cast<BaseElement*>(element);
  }
  for (int32_t i = 0; i < element->childrenCount(); ++i) {
    if (BaseElement* found = findButton(element->getChild(i), id)) return found;
  }
  return nullptr;
}
