#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Crawl {

// A touchable control as the game drew it (design units).
struct Control {
  float x = 0, y = 0, width = 0, height = 0;
  std::string state;  // up, down or busy
  std::string className, name, caption;
  int32_t buttonId = -1;

  float centreX() const { return x + width / 2; }
  float centreY() const { return y + height / 2; }
  // How the map and the findings name it: class, id, name and caption, never its place.
  std::string label() const;
};

// A swipe an element on top declares (a rope to cut), from and to in design units.
struct Swipe {
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  std::string className, name;
  // "swipe CLASS 'NAME'", as the map and the findings name it.
  std::string label() const;
};

struct ShownPopup {
  std::string name;
  bool modal = false;
  int32_t drawnParts = 0;  // elements under it that draw (images, texts, shapes)
};

// What krel2's `crawl-dump` wrote (format in qvframework/app/CrawlProbe.cpp).
struct Dump {
  float frameWidth = 0, frameHeight = 0;
  int32_t screen = -1;
  std::string views;
  bool busy = false;
  std::vector<ShownPopup> popups;
  std::vector<Control> controls;
  std::vector<Swipe> swipes;
  std::map<int32_t, int64_t> images;  // resource id to the first frame drawn
  std::vector<std::string> overflows;
  std::vector<std::string> overlaps;  // two texts drawn over each other, quoted
  double slowestFrameMs = 0;

  // Where the player is: the screen, the chain of views and the popups shown.
  std::string where() const;
  // where() and the controls and swipes offered: two visits of one place with other controls are two
  // places to look at.
  std::string identity() const;
  // Controls whose centre lies in the frame (a tap reaches them).
  std::vector<Control> reachableControls() const;
};

// False with a message naming the line for text that is not a dump.
bool parseDump(const std::string& text, Dump& dump, std::string& error);

}  // namespace Crawl
