#include "tools/crawl/Crawler.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <sstream>
#include <thread>

#include "tools/crawl/Pixels.h"

namespace Crawl {
namespace {

namespace fs = std::filesystem;

std::string fileSafe(const std::string& text) {
  std::string safe;
  for (const char c : text) safe += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  while (safe.find("__") != std::string::npos) safe.replace(safe.find("__"), 2, "_");
  return safe.substr(0, 40);
}

// The last lines of a program's standard error, for a crash's detail.
std::string tail(const std::string& text, std::size_t lines) {
  std::size_t at = text.size();
  for (std::size_t n = 0; n <= lines && at != std::string::npos && at > 0; ++n) at = text.rfind('\n', at - 1);
  return at == std::string::npos ? text : text.substr(at + 1);
}

// The screen and its chain of views.
std::string screenOf(const Dump& dump) { return std::to_string(dump.screen) + " " + dump.views; }

}  // namespace

void Crawler::runAll(const std::vector<std::function<void()>>& jobs) {
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> workers;
  for (int i = 0; i < std::max(1, settings_.jobs); ++i) {
    workers.emplace_back([&] {
      for (std::size_t job; (job = next++) < jobs.size();) jobs[job]();
    });
  }
  for (std::thread& worker : workers) worker.join();
  runs_ += static_cast<int>(jobs.size());
}

void Crawler::add(Finding finding) {
  if (!findingKeys_.insert(finding.key()).second) return;
  findings_.push_back(std::move(finding));
}

std::string Crawler::pathText(const std::vector<Step>& path) const {
  std::string text = "start";
  for (const Step& step : path) text += " > " + step.label;
  return text;
}

// What a run drew that no screen may show: placeholder panels, texts out of their boxes or over
// each other.
// Judged over the whole crawl: the same panel met from every state is one finding.
void Crawler::seenDrawing(const StartState& state, const Node& node, const RunResult& run, const std::string& how) {
  for (const Dump* dump : {&run.before, &run.after}) {
    for (const auto& [resource, frame] : dump->images) {
      const auto placeholder = settings_.placeholders.find(resource);
      if (placeholder == settings_.placeholders.end()) continue;
      add({"placeholder", "*", "-", placeholder->second + " (" + std::to_string(resource) + ")",
           "drawn in state " + state.name + " on the way " + pathText(node.path) + how});
    }
    for (const std::string& text : dump->overflows) {
      add({"overflow", "*", "-", "\"" + text + "\"", "in state " + state.name + " on the way " + pathText(node.path) + how});
    }
    for (const std::string& texts : dump->overlaps) {
      add({"overlap", "*", "-", texts, "in state " + state.name + " on the way " + pathText(node.path) + how});
    }
  }
}

void Crawler::judgeBaseline(const StartState& state, const Node& node) {
  if (!node.baseline.ended()) {
    add({"crash", state.name, pathText(node.path), "(no tap)",
         node.baseline.failure() + "\n" + tail(node.baseline.errors, 8)});
    return;
  }
  seenDrawing(state, node, node.baseline, "");
  const Dump& place = node.baseline.after;
  for (const ShownPopup& popup : place.popups) {
    if (popup.drawnParts > 0) continue;
    add({"invisible", state.name, place.where(), popup.name,
         std::string(popup.modal ? "a modal" : "a") + " popup that draws nothing of its own, reached by " + pathText(node.path)});
  }
  if (entered(node) && singleColour(node.baseline.shot).value_or(false)) {
    add({"blank", state.name, place.where(), "-", "one colour all over, reached by " + pathText(node.path)});
  }
}

// The trace without its sound lines: a press that only clicks is no answer.
std::vector<std::string> withoutSounds(const std::vector<std::string>& trace) {
  std::vector<std::string> kept;
  for (const std::string& line : trace) {
    if (line.rfind("sound ", 0) != 0) kept.push_back(line);
  }
  return kept;
}

void Crawler::judgeTap(const StartState& state, const Tap& tap, std::vector<Node>& next) {
  const Node& node = *tap.node;
  const RunResult& run = tap.result;
  const Dump& place = node.baseline.before;
  const std::string label = tap.step.label;
  if (run.quitByGame()) {
    map_ += "    " + label + " -> QUIT\n";
    return;
  }
  if (!run.ended()) {
    add({"crash", state.name, place.where(), label, run.failure() + "\n" + tail(run.errors, 8)});
    map_ += "    " + label + " -> CRASH " + run.failure() + "\n";
    return;
  }
  seenDrawing(state, node, run, " > " + label);
  const Dump& after = run.after;
  const bool sameFrame = samePixels(run.shot, node.baseline.shot).value_or(false);
  const bool sameTrace = run.trace == node.baseline.trace;
  const bool silent = sameFrame && withoutSounds(run.trace) == withoutSounds(node.baseline.trace);
  if (silent && !tap.step.backKey) {
    char at[48];
    std::snprintf(at, sizeof at, " at its centre (%.0f, %.0f)", tap.step.x, tap.step.y);
    add({"silent", state.name, place.where(), label,
         std::string(sameTrace ? "no trace line, no sound and no change of the frame after a tap"
                               : "nothing but a click sound after a tap") + at});
  }
  if (after.slowestFrameMs > settings_.frameBoundMs) {
    add({"slow", state.name, place.where(), label,
         "a frame after the tap took " + std::to_string(static_cast<int>(after.slowestFrameMs)) + " ms of processor time"});
  }
  const bool moved = after.identity() != place.identity() && after.identity() != node.baseline.after.identity();
  map_ += "    " + label + " -> " + (moved ? after.where() : silent ? "(nothing)" : "(answers here)") + "\n";
  // Whether it is a place walked already is known once it has settled (its baseline): two taps
  // can open one loading screen and lead to different places.
  if (!moved || node.depth > depthOf(state)) return;
  Node child;
  child.path = node.path;
  child.path.push_back(tap.step);
  child.path.back().settleFrames = runner_.settings().settleFrames;
  child.depth = node.depth + 1;
  child.parentScreen = screenOf(place);
  child.parentPopups = place.popups.size();
  next.push_back(std::move(child));
}

// A place a tap entered: a popup opened, another screen or view of a screen.
bool Crawler::entered(const Node& node) {
  const Dump& place = node.baseline.before;
  return node.depth > 0 && (place.popups.size() > node.parentPopups || screenOf(place) != node.parentScreen);
}

// A place entered by a tap must be left by a tap.
void Crawler::judgeWayOut(const StartState& state, const Node& node, const std::vector<const Tap*>& taps) {
  const Dump& place = node.baseline.before;
  if (!node.baseline.ended() || !entered(node)) return;
  const bool popupPlace = place.popups.size() > node.parentPopups;
  for (const Tap* tap : taps) {
    if (!tap->result.ended() || tap->step.backKey) continue;
    const Dump& after = tap->result.after;
    if (popupPlace ? after.popups.size() < place.popups.size() : screenOf(after) != screenOf(place)) return;
  }
  add({"no-way-out", state.name, place.where(), "-",
       std::to_string(place.reachableControls().size()) + " controls, no tap leaves it; reached by " + pathText(node.path)});
}

// A place still in a screen transition when its baseline looked is looked at again later,
// up to kSettleTries times.
void Crawler::settle(const StartState& state, std::vector<Node>& layer) {
  for (int attempt = 0; attempt < kSettleTries; ++attempt) {
    std::vector<std::function<void()>> again;
    for (Node& node : layer) {
      if (node.path.empty() || !node.baseline.ended() || !node.baseline.before.busy) continue;
      node.path.back().settleFrames += runner_.settings().settleFrames;
      again.push_back([this, &state, &node] { node.baseline = runner_.run(state, node.path, nullptr, state.name + "/" + node.name); });
    }
    if (again.empty()) return;
    runAll(again);
  }
}

void Crawler::crawl(const StartState& state) {
  map_ += "== " + state.name + "\n";
  visited_.clear();
  std::vector<Node> layer(1);
  int named = 0;
  while (!layer.empty()) {
    std::vector<std::function<void()>> baselines;
    for (Node& node : layer) {
      node.name = "n" + std::to_string(named++);
      baselines.push_back([this, &state, &node] { node.baseline = runner_.run(state, node.path, nullptr, state.name + "/" + node.name); });
    }
    runAll(baselines);
    settle(state, layer);

    std::vector<Tap> taps;
    for (Node& node : layer) {
      // Two taps that lead to one place: the place is walked once.
      if (node.baseline.ended() && !visited_.insert(node.baseline.before.identity()).second) {
        node.walked = false;
        continue;
      }
      judgeBaseline(state, node);
      // One tap past the depth, a place is looked at (drawn? blank?) but not pressed.
      if (!node.baseline.ended() || node.depth > depthOf(state)) continue;
      for (const Control& control : node.baseline.before.reachableControls()) {
        if (control.state == "up") taps.push_back({&node, {control.centreX(), control.centreY(), control.label()}, {}});
      }
      for (const Swipe& swipe : node.baseline.before.swipes) {
        taps.push_back({&node, {swipe.x1, swipe.y1, swipe.label(), 0, false, true, swipe.x2, swipe.y2}, {}});
      }
      // The start place also hears the back key (the menu asks whether to quit).
      if (node.depth == 0) taps.push_back({&node, {0, 0, "(back key)", 0, true}, {}});
    }
    std::vector<std::function<void()>> tapJobs;
    for (std::size_t i = 0; i < taps.size(); ++i) {
      tapJobs.push_back([this, &state, &taps, i] {
        Tap& tap = taps[i];
        tap.result = runner_.run(state, tap.node->path, &tap.step, state.name + "/" + tap.node->name + "-t" + std::to_string(i));
      });
    }
    runAll(tapJobs);

    std::vector<Node> next;
    std::size_t at = 0;
    for (Node& node : layer) {
      if (!node.baseline.ended() || !node.walked) continue;
      map_ += "  [" + node.name + "] " + node.baseline.before.where() + "   (" + pathText(node.path) + ")\n";
      // Short enough to read under its picture: state, place number, screen, top popup.
      const Dump& shown = node.baseline.after;
      const std::string label = fileSafe(state.name + "_" + node.name + "_s" + std::to_string(shown.screen) +
                                         (shown.popups.empty() ? "" : "_" + shown.popups.back().name));
      shots_.push_back({node.baseline.shot, label});
      std::vector<const Tap*> own;
      for (; at < taps.size() && taps[at].node == &node; ++at) {
        own.push_back(&taps[at]);
        judgeTap(state, taps[at], next);
      }
      if (node.depth <= depthOf(state)) judgeWayOut(state, node, own);
    }
    layer = std::move(next);
  }
}

}  // namespace Crawl
