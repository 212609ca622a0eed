#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tools/crawl/CrawlRun.h"
#include "tools/crawl/Findings.h"

namespace Crawl {

// Walks the game from start states breadth first: each place reached is run once as it is (its
// baseline) and once per control on top, tapped at its centre, and once per swipe an element on
// top declares (a rope to cut: DeclaresSwipes); a run that ends elsewhere than
// the place it tapped on opens a new place, one tap deeper, up to the state's depth; the places
// one tap past it are looked at (drawn at all? one colour?) but not pressed. A place
// already met from the same state (the same screen, popups and controls) is not walked again;
// a screen transition still running is waited out (a few times longer each time). Every run starts a
// fresh krel2 from the state, so runs are independent and run in parallel; the results are
// read in a fixed order, so the crawl is the same whatever the order they end in.
class Crawler {
 public:
  struct Settings {
    int jobs = 2;
    double frameBoundMs = 3000;
    bool longCrawl = false;  // each state's long depth instead of its depth
    // Image resources still drawn as labelled panels: id to name.
    std::map<int32_t, std::string> placeholders;
  };
  Crawler(const Runner& runner, Settings settings) : runner_(runner), settings_(std::move(settings)) {}

  void crawl(const StartState& state);

  const std::vector<Finding>& findings() const { return findings_; }
  // screen -> control -> where it leads, state by state.
  std::string mapText() const { return map_; }
  // A screenshot of each place, with a name that says where it is.
  struct Shot {
    std::string path, label;
  };
  const std::vector<Shot>& shots() const { return shots_; }
  int runs() const { return runs_; }

 private:
  struct Node {
    std::vector<Step> path;
    int depth = 0;
    std::string parentScreen;  // the screen and views of the place the tap was made on
    std::size_t parentPopups = 0;
    RunResult baseline;
    std::string name;  // n0, n1, ... within the state
    bool walked = true;  // false: another tap led to the same place first
  };
  static constexpr int kSettleTries = 3;
  struct Tap {
    Node* node;
    Step step;  // at a control's centre, a declared swipe, or the back key
    RunResult result;
  };
  int depthOf(const StartState& state) const { return settings_.longCrawl ? state.longDepth : state.depth; }

  // Runs the jobs on settings_.jobs threads.
  void runAll(const std::vector<std::function<void()>>& jobs);
  void settle(const StartState& state, std::vector<Node>& layer);
  static bool entered(const Node& node);
  void judgeBaseline(const StartState& state, const Node& node);
  // The tap's findings, and the node it opens (null when none).
  void judgeTap(const StartState& state, const Tap& tap, std::vector<Node>& next);
  void judgeWayOut(const StartState& state, const Node& node, const std::vector<const Tap*>& taps);
  void seenDrawing(const StartState& state, const Node& node, const RunResult& run, const std::string& how);
  void add(Finding finding);
  std::string pathText(const std::vector<Step>& path) const;

  const Runner& runner_;
  Settings settings_;
  std::vector<Finding> findings_;
  std::set<std::string> findingKeys_;
  std::set<std::string> visited_;  // place identities walked from the current state
  std::string map_;
  std::vector<Shot> shots_;
  int runs_ = 0;
};

}  // namespace Crawl
