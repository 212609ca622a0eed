/*
 * Scripts are loaded from text, then ticked by hand against a Recorder that stands in for the
 * application. One call of tick is one frame, so the tests can state in which frame a command
 * runs, how long a wait or an until holds the lines after it, and when a gesture lifts its finger.
 * What a script does comes back as lines in the Recorder's calls, while its questions about
 * screens, popups and controls are answered from fields the test sets between ticks. Trace lines
 * and alert answers go through RoadTrace and Platform instead, which are shared by the whole
 * process.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Alerts.h"
#include "platform/FileSystem.h"
#include "qvframework/app/linux/Script.h"
#include "qvframework/core/RoadTrace.h"
#include "tests/support/TestSupport.h"

using QvF::Linux::Script;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

// Plays the application's part. Commands become text lines in the order they arrive, and the
// fields below decide what the queries answer, so a test changes the state between two ticks to
// let a condition come true.
class Recorder : public QvF::Linux::ScriptTarget {
 public:
  void scriptTouch(const std::string& phase, int64_t finger, float x, float y) override {
    // A tap on a popup's close button closes it, when it gives way.
    if (phase == "up" && x == 300 && popupsShown > 0 && popupsGiveWay) --popupsShown;
    // Default stream formatting writes 10.5 as "10.5" and -20 as "-20", so expected lines can
    // repeat the numbers as the script has them.
    std::ostringstream line;
    line << "touch " << phase << ' ' << finger << ' ' << x << ' ' << y;
    calls.push_back(line.str());
  }
  void scriptResign() override { calls.push_back("resign"); }
  void scriptBackground() override { calls.push_back("background"); }
  void scriptForeground() override { calls.push_back("foreground"); }
  void scriptBecome() override { calls.push_back("become"); }
  void scriptTerminate() override { calls.push_back("terminate"); }
  void scriptMemoryWarning() override { calls.push_back("memwarn"); }
  void scriptTimeChange() override { calls.push_back("timechange"); }
  void scriptBack() override { calls.push_back("back"); }
  void scriptResize(int32_t w, int32_t h) override {
    calls.push_back("resize " + std::to_string(w) + " " + std::to_string(h));
  }
  void scriptScreenshot(const std::string& path) override { calls.push_back("screenshot " + path); }
  void scriptOpenUrl(const std::string& url) override { calls.push_back("open-url " + url); }
  void scriptPush(const std::string& payload) override { calls.push_back("push " + payload); }
  void scriptOrientation(bool landscape) override { calls.push_back(landscape ? "landscape" : "portrait"); }
  int32_t scriptActiveScreen() override { return screen; }
  bool scriptPopupShown(const std::string& name) override { return name == popup; }
  // The label must equal the whole of control, quotes and caption included. On a mismatch x and y
  // stay untouched and only the result tells the caller.
  bool scriptControlCentre(const std::string& label, float& x, float& y) override {
    if (label != control) return false;
    x = 40, y = 60;
    return true;
  }
  // Shown popups share one close position, so a tap there takes away one popup at a time and the
  // next query finds the one below.
  bool scriptPopupCloseCentre(float& x, float& y) override {
    if (popupsShown == 0) return false;
    x = 300, y = 200;
    return true;
  }
  void scriptEnd(int32_t exitCode, const std::string& message) override {
    // An empty message adds no trailing space, so a plain quit reads "end 0" and a failure "end 1"
    // followed by its reason.
    calls.push_back("end " + std::to_string(exitCode) + (message.empty() ? "" : " " + message));
  }
  std::vector<std::string> calls;
  // Matches none of the screens the scripts wait for, so a screen condition stays false until the
  // test sets this.
  int32_t screen = -1;
  std::string popup;
  std::string control;  // the one control shown, at (40, 60)
  int popupsShown = 0;  // stacked popups, each with its close button at (300, 200)
  bool popupsGiveWay = true;
};

// The script's waits cut it into groups. "wait 2" in tick 0 leaves tick 1 empty and lets "become"
// run in tick 2; "wait 0" does not end the tick, so "memwarn" follows at once; "wait 1" moves the
// rest to tick 3. Comments, blank lines and spaces around a command have no effect, while spaces
// inside a path, a URL or a payload are kept.
TEST(ScriptTest, CommandsRunAtTickBoundariesUntilAWait) {
  Script script;
  std::string error;
  ASSERT_TRUE(
      script.load("# a comment\n"
                  "touch down 7 10.5 -20\n"
                  "\n"
                  "  resign  \n"
                  "wait 2\n"
                  "become\n"
                  "wait 0\n"
                  "memwarn\n"
                  "wait 1\n"
                  "screenshot shots/frame one.png\n"
                  "resize 320 480\n"
                  "background\nforeground\ntimechange\nback\n"
                  "open-url sn1://authorize?code=a b\n"
                  "push {\"info\": {\"event_type\": \"blitz\"}}\n"
                  "orientation landscape\norientation portrait\n"
                  "terminate\n",
                  error))
      << error;
  Recorder target;
  std::vector<std::vector<std::string>> perTick;
  for (int tick = 0; tick < 5; ++tick) {
    // Emptied before each tick, so an entry of perTick holds that tick's calls alone.
    target.calls.clear();
    script.tick(target);
    perTick.push_back(target.calls);
  }
  EXPECT_THAT(perTick[0], ElementsAre("touch down 7 10.5 -20", "resign"));
  EXPECT_TRUE(perTick[1].empty());
  EXPECT_THAT(perTick[2], ElementsAre("become", "memwarn"));
  EXPECT_THAT(perTick[3], ElementsAre("screenshot shots/frame one.png", "resize 320 480", "background", "foreground",
                                      "timechange", "back", "open-url sn1://authorize?code=a b",
                                      "push {\"info\": {\"event_type\": \"blitz\"}}", "landscape", "portrait",
                                      "terminate"));
  // A tick after the last command is harmless and adds nothing.
  EXPECT_TRUE(perTick[4].empty());
  EXPECT_TRUE(script.finished());
}

TEST(ScriptTest, BadLinesAreReportedWithTheirNumber) {
  const struct {
    std::string text;
    const char* error;
  } cases[] = {
      {"resign\njump\n", "line 2: unknown command 'jump'"},
      {"touch press 0 1 2", "line 1: 'touch press 0 1 2' does not fit: touch down|move|up|cancel int num num"},
      {"touch down 0 1", "line 1:"},
      {"touch down x 1 2", "line 1:"},
      {"touch up 0 1 inf", "line 1:"},
      {"\n\nwait -1", "line 3:"},
      {"wait", "line 1:"},
      {"resize 0 480", "line 1:"},
      {"resize 320 480 2", "line 1:"},
      {"resign now", "line 1:"},
      {"screenshot", "line 1:"},
      {"alert-answer", "line 1:"},
      {"open-url", "line 1:"},
      {"push", "line 1:"},
      {"orientation sideways", "line 1:"},
      {"orientation", "line 1:"},
      {"store", "line 1:"},
      {"store answer", "line 1: 'store answer' does not fit: store answer purchased|deferred|cancelled|failed CODE TEXT"},
      {"store answer failed", "line 1:"},
      {"store answer failed x Card declined", "line 1:"},
      {"store answer bought", "line 1:"},
      {"store payments maybe", "line 1:"},
      {"store products fail", "line 1:"},
      {"store restore failed", "line 1:"},
      {"store approve now", "line 1:"},
      {"sleep -0.5", "line 1: 'sleep -0.5' does not fit: sleep secs"},
      {"sleep 61", "line 1:"},
      {"sleep soon", "line 1:"},
      {"tap 1", "line 1: 'tap 1' does not fit: tap num num"},
      {"swipe 0 0 10 10 0", "line 1:"},
      {"quit now", "line 1:"},
      {"until", "line 1: unknown condition"},
      {"until screen", "line 1: unknown condition"},
      {"until screen two", "line 1: unknown condition"},
      {"until level 3", "line 1: unknown condition 'until level 3'"},
      {"until popup A B", "line 1: unknown condition"},
      {"until trace", "line 1: unknown condition"},
      {"until screen 3|", "line 1: unknown condition"},
      {"until screen 3|x", "line 1: unknown condition"},
      {"until screen 3 within -1", "line 1: 'within' needs a count"},
      {"if screen 2", "line 1: 'if screen 2' does not fit: if screen N COMMAND"},
      {"if popup A back", "line 1: 'if popup A back' does not fit"},
      {"if screen two back", "line 1: 'if screen two back' does not fit"},
      {"if screen 2 if screen 3 back", "line 1: 'if screen 2 if screen 3 back' does not fit"},
      {"if screen 2 jump", "line 1: unknown command 'jump'"},
      {"if screen 2 tap 1", "line 1: 'tap 1' does not fit"},
      {"until trace x within soon", "line 1: 'within' needs a count"},
      // Past the bounds of a count, a gesture or a wait: no line keeps a run going for ever.
      {"wait 216001", "line 1: 'wait 216001' does not fit: wait count"},
      {"wait 9223372036854775807", "line 1:"},
      {"swipe 0 0 10 10 16385", "line 1:"},
      {"until screen 3 within 216001", "line 1: 'within' needs a count of frames from 0 to 216000"},
      {"until trace x within 1000000000000", "line 1: 'within' needs a count"},
      {"wait 216000\ntap 1 1\n", "line 2: the script would take more than 216000 ticks by here"},
      {"wait 200000\nback\nswipe 0 0 9 9 16000\n", "line 3: the script would take more"},
      // Lines after quit would never run; a NUL would cut a line short.
      {"wait 1\nquit\nresign\n", "line 3: comes after the quit of line 2 and would never run"},
      {"quit\n\n# fine\nwait 2", "line 4: comes after the quit of line 1"},
      {"if screen 2 quit\nwait 1\nquit\nback\n", "line 4: comes after the quit of line 3"},
      {std::string("wait 1\nback\0\n", 13), "line 2: holds a NUL byte"},
  };
  for (const auto& c : cases) {
    Script script;
    std::string error;
    EXPECT_FALSE(script.load(c.text, error)) << c.text;
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    // A refused script keeps none of its lines, not even good ones before the bad one, such as the
    // "resign" in the first row.
    EXPECT_TRUE(script.empty());
  }
}

// A gesture does not hold back other commands: "back" runs in the tick of the tap's down. A second
// gesture waits until the first has lifted finger 1000, then starts in that same tick. The swipe
// from (0, 10) to (30, 40) in 3 steps moves by (10, 10) a tick, reaches its end in the fifth tick
// and lifts in the sixth, where the last tap goes down.
TEST(ScriptTest, GesturesGoOnAtTheFollowingTicksWhileLaterLinesRun) {
  Script script;
  std::string error;
  ASSERT_TRUE(script.load("tap 320 480\nback\nswipe 0 10 30 40 3\nwait 1\ntap 5 6\n", error)) << error;
  Recorder target;
  std::vector<std::vector<std::string>> perTick;
  // Seven ticks are expected; the limit of 10 stops the loop if the script never finishes.
  while (!script.finished() && perTick.size() < 10) {
    target.calls.clear();
    script.tick(target);
    perTick.push_back(target.calls);
  }
  EXPECT_THAT(perTick, ElementsAre(ElementsAre("touch down 1000 320 480", "back"),
                                   ElementsAre("touch up 1000 320 480", "touch down 1000 0 10"),
                                   ElementsAre("touch move 1000 10 20"),
                                   ElementsAre("touch move 1000 20 30"), ElementsAre("touch move 1000 30 40"),
                                   ElementsAre("touch up 1000 30 40", "touch down 1000 5 6"),
                                   ElementsAre("touch up 1000 5 6")));
}

// tap-control taps where the control is drawn; without such a control the run ends naming the
// line.
TEST(ScriptTest, TapControlTapsTheControlWhereItIsDrawn) {
  Script script;
  std::string error;
  // The label is the rest of the line, so it may hold spaces and quotes. The second label is not
  // shown by the Recorder, which ends the run before "resign" is reached.
  ASSERT_TRUE(script.load("tap-control Button#2 'close'\nwait 1\ntap-control Button#9\nresign\n", error)) << error;
  Recorder target;
  target.control = "Button#2 'close'";
  script.tick(target);
  script.tick(target);
  script.tick(target);
  EXPECT_THAT(target.calls, ElementsAre("touch down 1000 40 60", "touch up 1000 40 60",
                                        "end 1 script line 3: no control Button#9 takes a press"));
  EXPECT_TRUE(script.finished());
  Script bare;
  EXPECT_FALSE(bare.load("tap-control\n", error));
}

// close-popups waits its ticks and closes every popup shown on top meanwhile, one tap each, the
// next a moment later; a popup that does not close is tapped again, and the wait still ends.
TEST(ScriptTest, ClosePopupsTapsEachPopupsCloseButtonWhileItWaits) {
  for (const bool giveWay : {true, false}) {
    Script script;
    std::string error;
    ASSERT_TRUE(script.load("close-popups 70\nresign\n", error)) << error;
    Recorder target;
    target.popupsShown = 2;
    target.popupsGiveWay = giveWay;
    // 70 ticks of waiting and one more for "resign", which must come last in both runs.
    for (int tick = 0; tick < 71; ++tick) script.tick(target);
    const std::vector<std::string> tap = {"touch down 1000 300 200", "touch up 1000 300 200"};
    // Popups that give way need two taps, one each. When they do not, the count stays at 2 and the
    // same button is tapped three times within the 70 ticks, hence one extra tap in the expected
    // list.
    std::vector<std::string> expected = giveWay ? std::vector<std::string>{} : tap;
    expected.insert(expected.end(), tap.begin(), tap.end());
    expected.insert(expected.end(), tap.begin(), tap.end());
    expected.push_back("resign");
    EXPECT_THAT(target.calls, ElementsAreArray(expected)) << "give way " << giveWay;
    EXPECT_EQ(target.popupsShown, giveWay ? 0 : 2);
    EXPECT_TRUE(script.finished());
  }
  Script none;
  std::string error;
  ASSERT_TRUE(none.load("close-popups 3\nresign\n", error)) << error;
  Recorder target;
  // With no popup the command is a plain wait of 3 ticks, and the fourth runs "resign".
  for (int tick = 0; tick < 4; ++tick) none.tick(target);
  EXPECT_THAT(target.calls, ElementsAre("resign")) << "nothing shown, nothing tapped";
  EXPECT_FALSE(none.load("close-popups\n", error));
}

// In each row "back" runs in the first tick and the until then holds for two ticks. Once arrange
// makes the condition true, the third tick goes straight on to quit. The trace row looks for
// "popup shown Sale" while the popup is SalePopup, so part of a trace line is enough.
TEST(ScriptTest, UntilHoldsLaterLinesUntilItsConditionHolds) {
  const struct {
    const char* condition;
    void (*arrange)(Recorder&);
  } cases[] = {
      {"until screen 7 within 5", [](Recorder& t) { t.screen = 7; }},
      {"until popup OutOfEnergyPopup", [](Recorder& t) { t.popup = "OutOfEnergyPopup"; }},
      {"until control AnimatedButtonEx#0 \"7\" within 4", [](Recorder& t) { t.control = "AnimatedButtonEx#0 \"7\""; }},
      {"until trace \"popup shown Sale\" within 3", [](Recorder&) { RoadTrace::popupShown("SalePopup"); }},
  };
  for (const auto& c : cases) {
    Script script;
    std::string error;
    ASSERT_TRUE(script.load(std::string("back\n") + c.condition + "\nquit\n", error)) << error;
    Recorder target;
    script.tick(target);
    script.tick(target);
    EXPECT_THAT(target.calls, ElementsAre("back")) << c.condition;
    c.arrange(target);
    script.tick(target);
    EXPECT_THAT(target.calls, ElementsAre("back", "end 0")) << c.condition << ": quit ends the run";
    EXPECT_TRUE(script.finished());
    // The run has ended, so a further tick must not report a second end.
    script.tick(target);
    EXPECT_EQ(target.calls.size(), 2u);
  }
}

// A launch opens the menu or, from a reminder, the map: `until` waits for either, and a line
// under `if screen` runs only on its screen (a player taps the menu's Play only on the menu).
TEST(ScriptTest, AScriptFollowsTheScreenALaunchOpened) {
  // On screen 2 the tap starts, the line for screen 9 is skipped, and the wait leaves a tick for
  // the finger to lift before "back" and the last quit. On screen 9 the tap is skipped and the
  // conditional quit ends the run.
  const struct {
    int32_t screen;
    std::vector<std::string> calls;
  } cases[] = {
      {2, {"touch down 1000 320 785", "touch up 1000 320 785", "back", "end 0"}},
      {9, {"end 0"}},  // the quit of screen 9 ends the run before the back
  };
  for (const auto& c : cases) {
    Script script;
    std::string error;
    ASSERT_TRUE(script.load("until screen 2|9 within 5\nif screen 2 tap 320 785\nif screen 9 quit\nwait 1\nback\nquit\n",
                            error))
        << error;
    Recorder target;
    script.tick(target);
    // The Recorder's screen is still -1 here, so the until uses up one of its frames without
    // matching.
    EXPECT_TRUE(target.calls.empty()) << "no screen yet";
    target.screen = c.screen;
    for (int tick = 0; tick < 4; ++tick) script.tick(target);
    EXPECT_THAT(target.calls, ElementsAreArray(c.calls)) << "screen " << c.screen;
  }
  Script neither;
  std::string error;
  ASSERT_TRUE(neither.load("until screen 2|9 within 1\n", error)) << error;
  Recorder target;
  // A screen outside the list "2|9" does not count, and after two looks the until gives up.
  target.screen = 3;
  neither.tick(target);
  neither.tick(target);
  EXPECT_THAT(target.calls, ElementsAre("end 1 script line 1: until screen 2|9 not reached within 1 frames"));
}

// "within N" allows N + 1 looks, the first in the tick where the until begins. So "within 2" fails
// in tick 3, and "within 0" after "wait 1" looks once, in tick 2. Without a count the limit is
// 1800, which gives 1801 ticks. The message puts quotes round the trace text even where the script
// had none.
TEST(ScriptTest, AnUntilNotReachedEndsTheRunNamingItsLine) {
  const struct {
    const char* text;
    int ticks;  // until the end
    const char* end;
  } cases[] = {
      {"wait 1\nuntil screen 4 within 0\nquit\n", 2, "end 1 script line 2: until screen 4 not reached within 0 frames"},
      {"until popup StorePopup within 2\n", 3, "end 1 script line 1: until popup StorePopup not reached within 2 frames"},
      {"until control Button#3 within 1\n", 2, "end 1 script line 1: until control Button#3 not reached within 1 frames"},
      {"until trace nothing like this\n", 1801,
       "end 1 script line 1: until trace \"nothing like this\" not reached within 1800 frames"},
  };
  for (const auto& c : cases) {
    Script script;
    std::string error;
    ASSERT_TRUE(script.load(c.text, error)) << error;
    Recorder target;
    // Runs up to the tick before the end, to show that the script does not give up a frame too
    // early.
    for (int tick = 1; tick < c.ticks; ++tick) script.tick(target);
    EXPECT_TRUE(target.calls.empty()) << c.text;
    EXPECT_FALSE(script.finished());
    script.tick(target);
    EXPECT_THAT(target.calls, ElementsAre(c.end));
    EXPECT_TRUE(script.finished());
  }
}

// The until begins in the first tick, so the sound 12 traced before it must not count, and sound
// 13 is a different line. The second sound 12 arrives just in time for the third tick, the last
// look that "within 2" allows.
TEST(ScriptTest, UntilTraceSeesOnlyLinesAfterItBegan) {
  Script script;
  std::string error;
  ASSERT_TRUE(script.load("until trace \"sound 12\" within 2\nback\n", error)) << error;
  Recorder target;
  RoadTrace::sound(12);  // before the until began
  script.tick(target);
  RoadTrace::sound(13);
  script.tick(target);
  EXPECT_TRUE(target.calls.empty());
  RoadTrace::sound(12);
  script.tick(target);
  EXPECT_THAT(target.calls, ElementsAre("back"));
  // Watching turns the trace on for the process, so it has to be turned off again once the
  // condition is met.
  EXPECT_FALSE(RoadTrace::isOn()) << "the script stopped watching the trace";
}

TEST(ScriptTest, SleepLetsRealTimePassWithinATick) {
  Script script;
  std::string error;
  ASSERT_TRUE(script.load("sleep 0.05\nback\n", error)) << error;
  Recorder target;
  // Taken after loading, so only the tick is timed. The steady clock cannot be set back during the
  // sleep, which keeps the lower bound of 50 ms reliable.
  const auto start = std::chrono::steady_clock::now();
  script.tick(target);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
  EXPECT_THAT(target.calls, ElementsAre("back")) << "the next command runs in the same tick";
  EXPECT_TRUE(script.finished());
}

TEST(ScriptTest, AlertAnswersAreQueuedWhenTheirLineRuns) {
  // The queue of answers is shared by the process, so answers left over from another test would be
  // taken first.
  Platform::clearAlertAnswers();
  Script script;
  std::string error;
  ASSERT_TRUE(script.load("alert-answer 1\nwait 1\nalert-answer  my name is  Om \n", error)) << error;
  Platform::Alert alert;
  alert.buttons = {"Cancel", "OK"};
  Recorder target;
  script.tick(target);
  // Answer 1 is an index into the buttons counted from 0, here "OK".
  EXPECT_EQ(Platform::presentAlert(alert).button, 1);
  alert.textField = true;
  // The queue is empty at this point: the first answer has been used and the wait still holds back
  // the second.
  EXPECT_FALSE(Platform::presentAlert(alert).typed) << "the second answer came before its line ran";
  script.tick(target);
  script.tick(target);
  // Spaces at both ends of the answer are dropped, while the two before "Om" stay, since typed
  // text may contain them.
  EXPECT_EQ(Platform::presentAlert(alert).typed, "my name is  Om");
  EXPECT_TRUE(target.calls.empty());
}

// Both failures must name the file: one that is missing, and one that can be read but has an
// unknown command, where the line number follows the name.
TEST(ScriptTest, AnUnreadableFileIsAnError) {
  TempDir dir;
  Script script;
  std::string error;
  EXPECT_FALSE(script.loadFile(dir.file("missing.txt"), error));
  EXPECT_NE(error.find("missing.txt"), std::string::npos);
  ASSERT_TRUE(Platform::writeFileAtomically(dir.file("bad.txt"), std::string("resign\nfly\n")));
  EXPECT_FALSE(script.loadFile(dir.file("bad.txt"), error));
  EXPECT_NE(error.find("bad.txt, line 2"), std::string::npos) << error;
}

}  // namespace
