/*
 * Each table row feeds a list of window events to a fresh LifeCycle and compares the listener
 * calls that come out, in order. The rows show missing steps being filled in and repeated events
 * being dropped. The Recorder is the listener, so its list is the only output checked.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "qvframework/app/linux/LifeCycle.h"

using QvF::Linux::LifeCycle;

namespace {

// Keeps one word per callback, so a missing, extra or misplaced call shows up as a difference
// between two lists.
class Recorder : public LifeCycle::Listener {
 public:
  void willResignActive() override { calls.push_back("resign"); }
  void didEnterBackground() override { calls.push_back("background"); }
  void willEnterForeground() override { calls.push_back("foreground"); }
  void didBecomeActive() override { calls.push_back("become"); }
  void willTerminate() override { calls.push_back("terminate"); }
  std::vector<std::string> calls;
};

TEST(LifeCycleTest, WindowEventsBecomeThePlatformsCallsInThePlatformsOrder) {
  using Event = void (LifeCycle::*)();
  // The calls are those of the whole sequence, not of one event. With minimized then focusGained,
  // the first event gives resign and background, the second foreground and become, though restored
  // never came.
  const struct {
    const char* name;
    std::vector<Event> events;
    std::vector<std::string> calls;
  } cases[] = {
      {"focus out and in", {&LifeCycle::focusLost, &LifeCycle::focusGained}, {"resign", "become"}},
      {"minimise and restore",
       {&LifeCycle::focusLost, &LifeCycle::minimized, &LifeCycle::restored, &LifeCycle::focusGained},
       {"resign", "background", "foreground", "become"}},
      {"minimised without losing focus first", {&LifeCycle::minimized}, {"resign", "background"}},
      {"focus back without a restore",
       {&LifeCycle::minimized, &LifeCycle::focusGained},
       {"resign", "background", "foreground", "become"}},
      {"restored but not focused",
       {&LifeCycle::minimized, &LifeCycle::restored},
       {"resign", "background", "foreground"}},
      {"repeated events count once",
       {&LifeCycle::focusLost, &LifeCycle::focusLost, &LifeCycle::focusGained, &LifeCycle::focusGained,
        &LifeCycle::restored},
       {"resign", "become"}},
      {"close while active", {&LifeCycle::close}, {"resign", "terminate"}},
      {"close in the background", {&LifeCycle::minimized, &LifeCycle::close}, {"resign", "background", "terminate"}},
      {"nothing after terminate",
       {&LifeCycle::close, &LifeCycle::focusGained, &LifeCycle::focusLost, &LifeCycle::close},
       {"resign", "terminate"}},
  };
  for (const auto& c : cases) {
    // A new pair for each row, because terminate is final and would silence the rows after it.
    Recorder recorder;
    LifeCycle lifeCycle(recorder);
    for (Event event : c.events) (lifeCycle.*event)();
    EXPECT_EQ(recorder.calls, c.calls) << c.name;
  }
}

}  // namespace
