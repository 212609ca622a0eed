// The long road: after a first launch, every level node of the map up to KREL2_LONG_ROAD_LAST
// (every one when empty, the secret branches too) played from where it is drawn, with its
// solution, killed and restarted at five seeded points on the way; nothing won is lost.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/UserDefaults.h"
#include "tests/road/LongRoad.h"
#include "tests/road/RoadFixture.h"
#include "tests/road/TraceList.h"

using namespace Road;

namespace {

const std::string kSolutionsDir = KREL2_SOLUTIONS_DIR;
const std::string kLastLevel = KREL2_LONG_ROAD_LAST;
// Its win opens 1-15, and with it the Blitz tutorial, whose overlay takes the map until its match
// is played.
const std::string kBlitzTutorialAfter = "1-14";
constexpr int kKills = 5;
constexpr unsigned kKillSeed = 1;

// Where a run is killed: as soon as the trace line of a phase of a station's level begins.
struct Kill {
  std::size_t station;
  std::string line;  // the beginning of the trace line
};

// Five stations and phases drawn by a seeded generator, in road order: the hub shown, the level
// started (its energy spent), its result shown (the win saved).
std::vector<Kill> seededKills(const std::vector<LongRoad::MapLevel>& road) {
  std::vector<Kill> all;
  for (std::size_t i = 0; i < road.size(); ++i) {
    for (const char* phase : {"hub shown ", "level start ", "result shown "}) all.push_back({i, phase + road[i].id});
  }
  std::mt19937 random(kKillSeed);
  std::shuffle(all.begin(), all.end(), random);
  all.resize(std::min<std::size_t>(all.size(), kKills));
  std::sort(all.begin(), all.end(), [](const Kill& a, const Kill& b) { return a.station < b.station; });
  return all;
}

// How far a script's drags carry the map left, in pixels: from each finger's down to its up.
int draggedLeft(const std::string& script) {
  int dragged = 0;
  std::istringstream lines(script);
  for (std::string line, down; std::getline(lines, line);) {
    if (line.rfind("touch down 0 ", 0) == 0) down = line.substr(13, line.find(' ', 13) - 13);
    if (line.rfind("touch up 0 ", 0) == 0) dragged += std::stoi(down) - std::stoi(line.substr(11, line.find(' ', 11) - 11));
  }
  return dragged;
}

// "2026-01-02T13:00:00Z" for a time in seconds since 1970.
std::string isoTime(double seconds) {
  const std::time_t time = static_cast<std::time_t>(seconds);
  std::tm parts{};
  gmtime_r(&time, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}


TEST(LongRoadScriptTest, TheMapsLevelsAndASolutionBecomeRoadLines) {
  const std::string dump =
      "map: bundle copy, width 9400, 4 nodes\n"
      "node 1-1 level side 0 index 0 number 1 at 140,600 children 1-2\n"
      "node chest_1 chest side 1 index 0 at 770,430 children cartoon_1\n"
      "node 2-1 level side 0 index 20 number 25 at 3090,600 children 2-2\n"
      "node 1-21 level side 1 index 0 number 21 at 2670,220 children 1-22\n";
  const std::vector<LongRoad::MapLevel> levels = LongRoad::mapLevels(dump);
  ASSERT_EQ(levels.size(), 3u);
  EXPECT_EQ(levels[1].id, "2-1");
  EXPECT_EQ(levels[1].number, 25);
  EXPECT_EQ(levels[2].side, 1);
  EXPECT_EQ(levels[0].gatesAfter, 0);
  EXPECT_FALSE(levels[0].chestAfter);
  const std::vector<LongRoad::MapLevel> gated = LongRoad::mapLevels(
      "node 1-20 level side 0 index 19 number 20 at 2576,500 children gates_3 gates_1\n"
      "node gates_1 gates side 0 index 0 at 2720,590 children gates_2\n"
      "node gates_3 gates side 1 index 0 at 2620,300 children 1-21\n"
      "node gates_2 gates side 0 index 1 at 2800,590 children p_9\n"
      "node p_9 point side 0 index -1 at 2900,600 children 2-1\n"
      "node 2-1 level side 0 index 20 number 25 at 3090,600 children 2-2\n"
      "node 1-21 level side 1 index 0 number 21 at 2670,220 children 1-22\n");
  ASSERT_EQ(gated.size(), 3u);
  EXPECT_EQ(gated[0].gatesAfter, 2) << "the main path's two gates, not the branch's";
  EXPECT_EQ(gated[1].gatesAfter, 0);
  EXPECT_EQ(gated[0].sideGate, "gates_3") << "the secret branch's gate";
  EXPECT_EQ(gated[1].sideGate, "");
  // Its caption, the medals it asks, from the map document; the stop pays it open.
  const std::string mapXml =
      "<map>\n  <gates id=\"gates_1\" x=\"1360\" medals=\"45\" cost=\"200\" children=\"gates_2\"/>\n"
      "  <gates id=\"gates_3\" x=\"1265\" type=\"type_3\" medals=\"40\" cost=\"300\"/>\n"
      "  <cartoon id=\"cartoon_1\" bcov_id=\"1001\"/>\n</map>\n";
  EXPECT_EQ(LongRoad::mapAttribute(mapXml, "gates_3", "medals"), "40");
  EXPECT_EQ(LongRoad::mapAttribute(mapXml, "gates_3", "timeout"), "") << "not the next element's";
  EXPECT_EQ(LongRoad::mapAttribute(mapXml, "1001", "bcov_id"), "") << "ids only";
  EXPECT_EQ(LongRoad::mapAttribute(mapXml, "gates_9", "medals"), "");
  const std::string gateStop = LongRoad::sideGateStop("40", "1-21");
  EXPECT_LT(gateStop.find("tap-control GatesElement#-1 \"40\"\n"), gateStop.find("until trace \"node unlocked 1-21\""))
      << gateStop;

  // A chest's branch after a level, with a cartoon behind the chest (or none).
  const std::vector<LongRoad::MapLevel> branched = LongRoad::mapLevels(
      "node 1-5 level side 0 index 4 number 5 at 636,580 children p_1 chest_1\n"
      "node p_1 point side 0 index -1 at 738,630 children 1-6\n"
      "node chest_1 chest side 1 index 0 at 770,430 children cartoon_1\n"
      "node cartoon_1 cartoon side 1 index 0 at 900,370\n"
      "node 1-6 level side 0 index 5 number 6 at 840,660 children chest_2\n"
      "node chest_2 chest side 1 index 1 at 900,430\n");
  ASSERT_EQ(branched.size(), 2u);
  EXPECT_TRUE(branched[0].chestAfter && branched[0].cartoonAfter);
  EXPECT_TRUE(branched[1].chestAfter);
  EXPECT_FALSE(branched[1].cartoonAfter);
  const std::string stops = LongRoad::sideStops(branched[0]);
  EXPECT_LT(stops.find("tap-control ChestElement#-1\n"), stops.find("tap-control AnimatedButtonEx#0 'cartoon'\n")) << stops;
  EXPECT_NE(stops.find("tap-control AnimatedButtonEx#2 \"No\"\n"), std::string::npos) << stops;
  EXPECT_EQ(LongRoad::sideStops(branched[1]).find("cartoon"), std::string::npos);
  EXPECT_EQ(stops.find("touch "), std::string::npos) << "a chest beside its level is tapped where it stands: " << stops;
  // The map comes back centred on the level: a TV far to its right is fetched from under the
  // shop's corner button by moving the map on; one just below the node is tapped where it stands,
  // since moving the map would fling it off the screen (4-5's).
  EXPECT_EQ(branched[0].cartoonRightOfLevel, 264);
  EXPECT_LT(stops.find("swipe "), stops.find("until control AnimatedButtonEx#0 'cartoon'")) << stops;
  const std::vector<LongRoad::MapLevel> below = LongRoad::mapLevels(
      "node 4-5 level side 0 index 64 number 77 at 9382,468 children p_4 chest_4\n"
      "node chest_4 chest side 1 index 3 at 9280,720 children cartoon_4\n"
      "node cartoon_4 cartoon side 1 index 3 at 9410,780\n");
  ASSERT_EQ(below.size(), 1u);
  EXPECT_TRUE(below[0].cartoonAfter);
  const std::string belowStops = LongRoad::sideStops(below[0]);
  EXPECT_NE(belowStops.find("tap-control AnimatedButtonEx#0 'cartoon'"), std::string::npos) << belowStops;
  EXPECT_EQ(belowStops.find("swipe "), std::string::npos) << belowStops;
  EXPECT_EQ(LongRoad::sideStops(levels[1]), "");
  // While a pack's road is shorter than its stretch, its chest stands far right of its last level
  // (4-11's): the map is dragged, not flung, to between the chest and the TV, which are then both
  // in plain view.
  const std::vector<LongRoad::MapLevel> far = LongRoad::mapLevels(
      "node 4-11 level side 0 index 70 number 83 at 10240,460 children p_4 chest_4\n"
      "node chest_4 chest side 1 index 3 at 10970,840 children cartoon_4\n"
      "node cartoon_4 cartoon side 1 index 3 at 11100,890\n");
  ASSERT_EQ(far.size(), 1u);
  EXPECT_EQ(far[0].chestRightOfLevel, 730);
  const std::string farStops = LongRoad::sideStops(far[0]);
  EXPECT_EQ(draggedLeft(farStops), 795) << farStops;
  EXPECT_LT(farStops.find("touch up"), farStops.find("until control ChestElement#-1")) << farStops;
  EXPECT_EQ(farStops.find("swipe "), std::string::npos) << farStops;

  std::string error;
  // The road's own 1-2: a swipe at frame 60, the next 112 frames later; the road runs the wait
  // while the first swipe goes on, so it waits the whole gap. Each swipe of 6 frames becomes the
  // game's swipe of 5 moves ending at levelrun's last move (a sixth of the way short of the end
  // point), lifted on the 6th frame as levelrun lifts it.
  EXPECT_EQ(LongRoad::solutionLines("# why\n60 swipe 420 200 520 200 6\n172 swipe 100 170 260 170 6\nexpect won stars 3\n",
                                    error),
            std::vector<std::string>({"wait 59", "swipe 420 200 503.333 200 5", "wait 112", "swipe 100 170 233.333 170 5"}));
  EXPECT_EQ(error, "");
  // A gesture before the one above has ended is refused.
  EXPECT_TRUE(LongRoad::solutionLines("60 swipe 420 200 520 200 6\n62 tap 1 2\n", error).empty());
  EXPECT_NE(error.find("line 2"), std::string::npos) << error;
  error.clear();
  EXPECT_EQ(LongRoad::solutionLines("20 tap 600 660\n40 swipe 60 130 180 130 6\n", error),
            std::vector<std::string>({"wait 19", "tap 600 660", "wait 20", "swipe 60 130 160 130 5"}));
  // 5-1 drops its booka by a finger put down, moved and lifted in one frame: bare touches, in
  // that frame, and a gesture the road does not know is refused rather than left out.
  EXPECT_EQ(LongRoad::solutionLines("54 down 52.0 150.0\n54 move 4.0 150.0\n54 up 4.0 150.0 0\n284 swipe 370 262 430 262 6\n",
                                    error, 30),
            std::vector<std::string>({"until trace \"popup closed CharacterIntroPopup\" within 900", "wait 24",
                                      "touch down 0 52 150", "touch move 0 4 150", "touch up 0 4 150", "wait 230",
                                      "swipe 370 262 420 262 5"}));
  EXPECT_EQ(error, "");
  EXPECT_TRUE(LongRoad::solutionLines("12 pinch 1 2\n", error).empty());
  EXPECT_NE(error.find("pinch"), std::string::npos) << error;
  EXPECT_TRUE(LongRoad::solutionLines("12 down 1\n", error).empty());
  EXPECT_TRUE(LongRoad::solutionLines("expect won stars 3\n", error).empty());
  EXPECT_TRUE(LongRoad::solutionLines("10 swipe 1 2 3\n", error).empty());
  // A one-frame swipe lifts the finger without a move: the game's swipe has at least one.
  EXPECT_TRUE(LongRoad::solutionLines("10 swipe 1 2 3 4 1\n", error).empty());
  EXPECT_NE(error.find("at least 2"), std::string::npos) << error;
  EXPECT_EQ(LongRoad::solutionFile("2-7"), "2_07.txt");
  EXPECT_EQ(LongRoad::levelFile("1-10"), "1_10.xml");

  // A level that stops to introduce a character: the road waits for the introduction to close and
  // counts from its frame; a gesture before it cannot be played.
  const std::string helicopter = "<gameDesign id=\"level_design\" characterPreview=\"helicopter\" characterPreviewDelay=\"1\"/>";
  EXPECT_EQ(LongRoad::introFrame(helicopter), 60);
  EXPECT_EQ(LongRoad::introFrame("<gameDesign characterPreview=\"none\"/>"), 0);
  EXPECT_EQ(LongRoad::introFrame("<gameDesign location=\"forest\"/>"), 0);
  error.clear();
  EXPECT_EQ(LongRoad::solutionLines("674 swipe 80 120 200 120 6\n890 tap 406 538\n", error, 60),
            std::vector<std::string>({"until trace \"popup closed CharacterIntroPopup\" within 900", "wait 614",
                                      "swipe 80 120 180 120 5", "wait 216", "tap 406 538"}));
  EXPECT_EQ(error, "");
  EXPECT_TRUE(LongRoad::solutionLines("20 swipe 80 120 200 120 6\n", error, 60).empty());
  EXPECT_NE(error.find("introduction"), std::string::npos) << error;

  const std::string station = LongRoad::levelStation(levels[1], {"wait 3", "tap 1 2"}, "2-2");
  EXPECT_NE(station.find("tap-control AnimatedButtonEx#0 \"25\"\n"), std::string::npos) << station;
  EXPECT_NE(station.find("until trace \"node unlocked 2-2\""), std::string::npos) << station;
  EXPECT_EQ(station.find("mode 1"), std::string::npos) << station;
  EXPECT_EQ(draggedLeft(station), 0) << station;
  // Past the gates the hero waits before, the map is dragged from his node to the level's: the
  // fourth pack's road ends far short of the fifth's first level while the pack is not whole.
  const std::vector<LongRoad::MapLevel> pastGates = LongRoad::mapLevels(
      "node 4-11 level side 0 index 70 number 83 at 10240,460 children gates_10\n"
      "node gates_10 gates side 0 index 6 at 11500,590 children 5-1\n"
      "node 5-1 level side 0 index 71 number 84 at 12040,600\n");
  ASSERT_EQ(pastGates.size(), 2u);
  EXPECT_EQ(pastGates[1].x - pastGates[0].x, 1800);
  const std::string beyond = LongRoad::levelStation(pastGates[1], {"wait 3", "tap 1 2"}, "5-2", false, 1800);
  EXPECT_EQ(draggedLeft(beyond), 1800) << beyond;
  EXPECT_LT(beyond.find("touch up"), beyond.find("until control AnimatedButtonEx#0 \"84\"")) << beyond;
  const std::string tutorial = LongRoad::levelStation(levels[1], {"wait 3", "tap 1 2"}, "2-2", true);
  EXPECT_LT(tutorial.find("until trace \"level start 2-1 mode 1\""), tutorial.find("until trace \"node unlocked 2-2\""))
      << tutorial;

  // The tutorial is due from a pack's sixth level on, until its mission was started once.
  EXPECT_FALSE(LongRoad::missionsTutorialDue({"1-5", 5, 0}, false));
  EXPECT_TRUE(LongRoad::missionsTutorialDue({"1-6", 6, 0}, false));
  EXPECT_TRUE(LongRoad::missionsTutorialDue({"2-12", 36, 0}, false));
  EXPECT_FALSE(LongRoad::missionsTutorialDue({"1-7", 7, 0}, true));
}

// A launch from a reminder opens what the reminder is about: the gate's (as the full energy's) the
// map itself, the daily one the menu. The road's way to the map follows either.
TEST_F(RoadTest, TheWayToTheMapFollowsWhatAReminderOpened) {
  const struct {
    const char* kind;
    bool throughTheMenu;
  } cases[] = {{"5", false}, {"0", true}};
  for (const auto& c : cases) {
    Platform::writeFileAtomically(dir.file("data/local_notifications.json"),
                                  std::string(R"({"format": 1, "badge": 1, "notifications": [{"fireDate": )") +
                                      std::to_string(kNowSeconds - 60) +
                                      R"(, "alertBody": "Come back", "alertAction": "", "badgeNumber": 1, "sound": false, "userInfo": {")" +
                                      c.kind + R"(": ""}}]})");
    const std::string script = dir.file("to-the-map.txt");
    Platform::writeFileAtomically(script, LongRoad::toTheMap() + "quit\n");
    const RoadRun run = krel2({"--script", script, "--with-prefs", kRoadDir + "/map-road-prefs.json"});
    ASSERT_EQ(run.exitCode, 0) << c.kind << ": " << run.errors << lastLines(run, 30);
    EXPECT_EQ(run.lines.at(0), std::string("launched by notification ") + c.kind);
    const bool menuShown = std::any_of(run.lines.begin(), run.lines.end(), [](const std::string& line) {
      return line.rfind("screen ", 0) == 0 && line.find(" -> 2 ") != std::string::npos;
    });
    EXPECT_EQ(menuShown, c.throughTheMenu) << c.kind;
  }
}

TEST_F(RoadTest, TheLongRoadPlaysTheMapsLevelsFromTheirNodesThroughFiveKills) {
  const RoadRun dump = krel2({"--dump-map"});
  ASSERT_EQ(dump.exitCode, 0) << dump.errors;
  std::string mapText;
  for (const std::string& line : dump.lines) mapText += line + "\n";
  // The levels after the first launch's 1-1 and 1-2 in the map's order (a secret branch after the
  // level its gate stands by), to the last level asked for.
  std::vector<LongRoad::MapLevel> road;
  for (const LongRoad::MapLevel& each : LongRoad::mapLevels(mapText)) {
    if (each.id == "1-1" || each.id == "1-2") continue;
    road.push_back(each);
    if (each.id == kLastLevel) break;
  }
  ASSERT_FALSE(road.empty());
  std::vector<std::vector<std::string>> solutions;
  for (const LongRoad::MapLevel& each : road) {
    std::string error;
    const int intro = LongRoad::introFrame(
        Platform::readFile(kSolutionsDir + "/../" + LongRoad::levelFile(each.id)).value_or(""));
    solutions.push_back(LongRoad::solutionLines(
        Platform::readFile(kSolutionsDir + "/" + LongRoad::solutionFile(each.id)).value_or(""), error, intro));
    ASSERT_TRUE(error.empty()) << each.id << ": " << error;
  }

  const std::string mapXml = Platform::readFile(kSolutionsDir + "/../signed/!_MapSelectController.xml").value_or("");
  // The secret branch a station begins: the gate by the main path's level before it.
  const auto branchGate = [&road](std::size_t i) -> std::string {
    if (i == 0 || road[i].side != 1 || road[i - 1].side != 0) return "";
    for (std::size_t j = i; j-- > 0;) {
      if (road[j].side == 0 && !road[j].sideGate.empty()) return road[j].sideGate;
    }
    return "";
  };
  // The gates behind the main path's level before a station of a secret branch: still to wait for
  // when a launch starts there.
  const auto gatesBehind = [&road](std::size_t i) {
    for (std::size_t j = i; j-- > 0 && i < road.size() && road[i].side == 1;) {
      if (road[j].side == 0) return road[j].gatesAfter;
    }
    return 0;
  };

  // What the map asks after a station's level is won, before the road goes on.
  const auto stopsAfter = [](const LongRoad::MapLevel& level) {
    return (level.id == kBlitzTutorialAfter ? blitzTutorialLines() : "") + LongRoad::sideStops(level);
  };

  const RoadRun first = walk("first-launch.txt");
  ASSERT_EQ(first.exitCode, 0) << first.errors;

  const std::vector<Kill> kills = seededKills(road);
  int gates = 0;
  for (const LongRoad::MapLevel& each : road) gates += each.gatesAfter;
  std::size_t nextKill = 0, station = 0;
  // A kill after a station's win leaves its chest and cartoon to the next launch.
  std::string leftOver;
  std::vector<std::string> trace;
  // Each launch starts a day and an hour after the one before.
  int launch = 0;
  const auto launchTime = [&launch] { return isoTime(kNowSeconds + launch * LongRoad::kSecondsBetweenLaunches); };
  while (station < road.size() || !leftOver.empty()) {
    ++launch;
    // A kill adds a launch, and the gates' waits again when it was in a secret branch.
    ASSERT_LE(launch, 2 + kKills * 3 + gates) << "more launches than kills and gates";
    // A launch plays up to a level behind which gates wait.
    std::string script = LongRoad::toTheMap() + leftOver;
    leftOver.clear();
    bool tutorialSeen = saved().getBool("PREFS_FTP_MISSIONS_TUTORUAL_2ND_MEDAL_PLAYED");
    std::size_t next = station;  // one past the last station this launch plays
    // The gates after the last level of the main path this launch reaches: the main path goes on
    // in a later launch (the secret branch before them in this one).
    int gatesReached = gatesBehind(station);
    const Platform::UserDefaults before = saved();
    for (std::size_t i = station; i < road.size(); ++i) {
      if (road[i].side == 0 && gatesReached > 0) break;
      const bool tutorial = LongRoad::missionsTutorialDue(road[i], tutorialSeen);
      tutorialSeen = tutorialSeen || tutorial;
      const bool lastOfItsPath = road[i].gatesAfter > 0 || i + 1 == road.size() || road[i + 1].side != road[i].side;
      // The map opens on the hero: one who waits before gates leaves the next node out of sight.
      const bool pastTheGates = i > 0 && road[i].side == 0 && road[i - 1].gatesAfter > 0 &&
                                before.getInt32("PREFS_CHOMPEL_PLACE_PACK") == LongRoad::packIndex(road[i - 1].id) &&
                                before.getInt32("PREFS_CHOMPEL_PLACE_LEVEL") == LongRoad::levelIndex(road[i - 1].id);
      const std::string gate = branchGate(i);
      if (!gate.empty() && before.getInt32("MAP_GATES_STATE_" + gate.substr(gate.find('_') + 1)) == 0) {
        script += LongRoad::sideGateStop(LongRoad::mapAttribute(mapXml, gate, "medals"), road[i].id);
      }
      script += LongRoad::levelStation(road[i], solutions[i], lastOfItsPath ? "" : road[i + 1].id, tutorial,
                                      pastTheGates ? road[i].x - road[i - 1].x : 0) +
                stopsAfter(road[i]);
      next = i + 1;
      if (road[i].side == 0) gatesReached = road[i].gatesAfter;
    }
    script += "quit\n";
    const std::string file = dir.file("long-road-" + std::to_string(launch) + ".txt");
    Platform::writeFileAtomically(file, script);
    const std::string killAt = nextKill < kills.size() ? kills[nextKill].line : "";
    const RoadRun run = krel2({"--script", file, "--now", launchTime()}, killAt);
    trace.insert(trace.end(), run.lines.begin(), run.lines.end());
    if (!run.killed) {
      ASSERT_EQ(run.exitCode, 0) << "the road stopped (launch " << launch << ", from "
                                 << (station < road.size() ? road[station].id : "the map") << "): " << run.errors
                                 << "the trace's last lines:\n" << lastLines(run, 40);
      const std::string lastId = next > 0 ? road[next - 1].id : "";
      station = next;
      // Each gate opens by its time in the launch after the one that reached it; the last one
      // as the next launch comes to the map.
      for (int gate = 1; gate < gatesReached; ++gate) {
        ++launch;
        const std::string toTheGate = dir.file("long-road-" + std::to_string(launch) + ".txt");
        Platform::writeFileAtomically(toTheGate, LongRoad::toTheMap() + "quit\n");
        const RoadRun wait = krel2({"--script", toTheGate, "--now", launchTime()});
        ASSERT_EQ(wait.exitCode, 0) << "launch " << launch << ", to gate " << gate << " after " << lastId << ": "
                                    << wait.errors;
        trace.insert(trace.end(), wait.lines.begin(), wait.lines.end());
      }
      continue;
    }
    // Killed: every level won before the station is still won; the station's own win is kept
    // once its result showed.
    const Kill& kill = kills[nextKill++];
    const Platform::UserDefaults state = saved();
    for (std::size_t i = 0; i < kill.station; ++i) {
      EXPECT_TRUE(levelStatus(state, LongRoad::packIndex(road[i].id), LongRoad::levelIndex(road[i].id)).won) << road[i].id << " lost at " << kill.line;
    }
    const bool keptWin = kill.line.rfind("result shown", 0) == 0;
    EXPECT_EQ(levelStatus(state, LongRoad::packIndex(road[kill.station].id), LongRoad::levelIndex(road[kill.station].id)).won, keptWin) << kill.line;
    station = kill.station + (keptWin ? 1 : 0);
    if (keptWin) leftOver = stopsAfter(road[kill.station]);
  }
  EXPECT_EQ(nextKill, kills.size()) << "a kill point was never reached";

  // Every level won from its node: its hub shown, then its win; the Blitz tutorial's match after
  // 1-14; then its chest collected and its cartoon's question answered.
  std::vector<std::string> expected;
  for (const LongRoad::MapLevel& each : road) {
    expected.push_back("hub shown " + each.id);
    expected.push_back("level won " + each.id);
    if (each.id == kBlitzTutorialAfter) expected.push_back("blitz level 3 won");
    if (each.chestAfter) expected.push_back("analytics MAP_CHEST_COLLECTED");
    if (each.cartoonAfter) expected.push_back("popup closed CartoonQuestionPopup button 2");
  }
  // Each secret branch entered through its gate.
  for (std::size_t i = 0; i < road.size(); ++i) {
    if (branchGate(i).empty()) continue;
    const auto at = std::find(expected.begin(), expected.end(), "hub shown " + road[i].id);
    expected.insert(at, "analytics MAP_ADDITGATE_OPENED");
  }
  EXPECT_EQ(TraceList::firstMissing(trace, expected), "");
  const Platform::UserDefaults state = saved();
  for (const LongRoad::MapLevel& each : road) {
    EXPECT_TRUE(levelStatus(state, LongRoad::packIndex(each.id), LongRoad::levelIndex(each.id)).won) << each.id;
  }
}

}  // namespace
