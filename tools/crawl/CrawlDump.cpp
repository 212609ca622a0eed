/*
 * Reads the text of a dump into a Dump and builds the strings that name its controls and tell one
 * screen from another. parseDump goes line by line and passes each line's first word, with the
 * stream standing just after it, to parseLine, which reads the fields for that word. The first
 * line it cannot read ends the parse, with the earlier lines already stored. identity() then joins
 * where() with the labels of what can be reached.
 */
#include "tools/crawl/CrawlDump.h"

#include <algorithm>
#include <set>
#include <sstream>

namespace Crawl {
namespace {

// The quoted texts at the end of a line, in order; false when a quote is not closed.
bool quotedTexts(std::istream& in, std::vector<std::string>& texts) {
  std::string rest;
  std::getline(in, rest);
  std::size_t at = 0;
  // Anything outside the quotes is skipped, and there is no escape: a quote inside a text would
  // end it.
  while ((at = rest.find('"', at)) != std::string::npos) {
    const std::size_t end = rest.find('"', at + 1);
    if (end == std::string::npos) return false;
    texts.push_back(rest.substr(at + 1, end - at - 1));
    at = end + 1;
  }
  return true;
}

// Returns false for an unknown word or missing fields. Entries for the lists are added only once
// their line has been read in full.
bool parseLine(const std::string& word, std::istringstream& in, Dump& dump) {
  if (word == "frame") return static_cast<bool>(in >> dump.frameWidth >> dump.frameHeight);
  if (word == "screen") return static_cast<bool>(in >> dump.screen);
  if (word == "views") {
    in >> dump.views;  // empty without a chain
    return true;
  }
  if (word == "busy") return dump.busy = true;
  if (word == "popup") {
    ShownPopup popup;
    std::string mode;
    if (!(in >> popup.name >> mode >> popup.drawnParts) || (mode != "modal" && mode != "plain")) return false;
    popup.modal = mode == "modal";
    dump.popups.push_back(popup);
    return true;
  }
  if (word == "control") {
    Control control;
    std::vector<std::string> texts;
    // The plain fields must be read first, since quotedTexts uses up the rest of the line. Both
    // texts must be there, though either may be empty as "".
    if (!(in >> control.x >> control.y >> control.width >> control.height >> control.state >> control.className >>
          control.buttonId) ||
        !quotedTexts(in, texts) || texts.size() != 2) {
      return false;
    }
    control.name = texts[0];
    control.caption = texts[1];
    dump.controls.push_back(control);
    return true;
  }
  if (word == "swipe") {
    Swipe swipe;
    std::vector<std::string> texts;
    if (!(in >> swipe.x1 >> swipe.y1 >> swipe.x2 >> swipe.y2 >> swipe.className) || !quotedTexts(in, texts) ||
        texts.size() != 1) {
      return false;
    }
    swipe.name = texts[0];
    dump.swipes.push_back(swipe);
    return true;
  }
  if (word == "image") {
    int32_t resource = 0;
    int64_t frame = 0;
    if (!(in >> resource >> frame)) return false;
    dump.images.emplace(resource, frame);
    return true;
  }
  if (word == "overflow") {
    int64_t frame = 0;
    float widest = 0, box = 0;
    std::vector<std::string> texts;
    // The numbers are read only to check the line's form and to reach the text, which is all that
    // is kept.
    if (!(in >> frame >> widest >> box) || !quotedTexts(in, texts) || texts.size() != 1) return false;
    dump.overflows.push_back(texts[0]);
    return true;
  }
  if (word == "overlap") {
    int64_t frame = 0;
    std::vector<std::string> texts;
    if (!(in >> frame) || !quotedTexts(in, texts) || texts.size() != 2) return false;
    dump.overlaps.push_back("\"" + texts[0] + "\" over \"" + texts[1] + "\"");
    return true;
  }
  if (word == "slowest-frame") return static_cast<bool>(in >> dump.slowestFrameMs);
  return false;
}

}  // namespace

// Class Button with id 3, name play and caption Go gives: Button#3 'play' "Go". Empty parts are
// left out.
std::string Control::label() const {
  std::string text = className + "#" + std::to_string(buttonId);
  if (!name.empty()) text += " '" + name + "'";
  if (!caption.empty()) text += " \"" + caption + "\"";
  return text;
}

std::string Swipe::label() const { return "swipe " + className + " '" + name + "'"; }

std::string Dump::where() const {
  std::string text = "screen " + std::to_string(screen);
  if (!views.empty()) text += " views " + views;
  for (const ShownPopup& popup : popups) text += " > " + popup.name;
  return text;
}

// The set sorts the labels and merges equal ones, so neither the order of controls nor repeats
// change the result. Positions and control states do not enter it either.
std::string Dump::identity() const {
  std::set<std::string> labels;
  for (const Control& control : reachableControls()) labels.insert(control.label());
  for (const Swipe& swipe : swipes) labels.insert(swipe.label());
  std::string text = where();
  for (const std::string& label : labels) text += " | " + label;
  return text;
}

std::vector<Control> Dump::reachableControls() const {
  std::vector<Control> reachable;
  for (const Control& control : controls) {
    const float cx = control.centreX(), cy = control.centreY();
    // A control counts by its centre, and the right and bottom edges are outside: in a frame 320
    // wide, a centre at 320 is not reachable.
    if (cx >= 0 && cy >= 0 && cx < frameWidth && cy < frameHeight) reachable.push_back(control);
  }
  return reachable;
}

// Entries are added to what dump already holds, so pass a fresh one for each text.
bool parseDump(const std::string& text, Dump& dump, std::string& error) {
  std::istringstream lines(text);
  int number = 0;
  for (std::string line; std::getline(lines, line);) {
    ++number;
    // Only a line with no characters at all is skipped; one of blanks gives an empty word and is
    // an error.
    if (line.empty()) continue;
    std::istringstream in(line);
    std::string word;
    in >> word;
    if (!parseLine(word, in, dump)) {
      error = "line " + std::to_string(number) + " of the dump is not understood: " + line;
      return false;
    }
  }
  // Tested after the last line, so the frame line may stand anywhere in the dump.
  if (dump.frameWidth <= 0 || dump.frameHeight <= 0) {
    error = "the dump has no frame size";
    return false;
  }
  return true;
}

}  // namespace Crawl
