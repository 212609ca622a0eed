#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "qvframework/visual/BaseElement.h"

// A touchable control as it was last drawn.
struct CrawlControl {
  ElementRect rect;  // design units
  std::string state;  // up, down or busy
  std::string className, name, caption;
  int32_t buttonId = -1;
  // How scripts and the crawl (tools/crawl, Control::label) name it: CLASS#ID 'NAME' "CAPTION",
  // the name and caption only when there are some.
  std::string label() const;
};

// A test tool: what a crawler needs to know of the shown element tree. It describes the
// touchable controls on top (those under a modal popup are left out, as a touch cannot reach
// them) with the rectangles they were drawn in, and, while watching, gathers after every frame
// the image resources drawn, the texts that overflow their boxes and those drawn over each
// other, so that a screen seen only for a moment (a transition) is not missed.
class CrawlProbe {
 public:
  // Starts gathering (nothing is walked per frame before).
  void watch() { watching_ = true; }
  bool watching() const { return watching_; }
  // After a frame was drawn; frameSeconds: the processor time the frame took.
  void observeFrame(double frameSeconds);
  // The text of a dump (format in CrawlProbe.cpp); what was gathered starts anew.
  std::string describe();
  // The topmost control of that label that takes a press now, its centre on the screen (none
  // during a screen transition).
  std::optional<CrawlControl> findControl(const std::string& label) const;
  // The close button (id 0) of the topmost modal popup, when it takes a press now.
  std::optional<CrawlControl> findPopupClose() const;

 private:
  bool watching_ = false;
  int64_t frames_ = 0;
  double slowestFrame_ = 0;
  // Image resource id to the first frame it was drawn on.
  std::map<int32_t, int64_t> images_;
  // An overflowing text's line in the dump, to the first frame it was seen.
  std::map<std::string, int64_t> overflows_;
  // Two texts drawn over each other, to the first frame seen.
  std::map<std::string, int64_t> overlaps_;
};
