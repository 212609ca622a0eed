/*
 * Compiles an XML element tree into a serialized protobuf message. compileElementSource parses the
 * text with TinyXML, then compileElement walks the tree recursively, giving Timeline children to
 * compileTimeline, which gives each track to compileTrack; all of them write straight into the one
 * message. A broken rule ends in fail, whose exception carries the row up to compileElementSource
 * and becomes the error text there. The half-filled message is then dropped, so the helpers need
 * not undo anything.
 */
#include "tools/bundle/ElementFiles.h"

#include <tinyxml.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/core/QvString.h"
#include "qvframework/visual/BaseElement.h"
#include "qvframework/visual/ElementFile.pb.h"

namespace Bundle {
namespace {

using ElementSerialization::BaseElement;
using ElementSerialization::Timeline;
using KeyFrame = ElementSerialization::Timeline::KeyFrame;
using Track = ElementSerialization::Timeline::Track;

// Thrown inside one compile and turned into its error message.
struct SourceError {
  int line;
  std::string message;
};

// Being noreturn, it can end a function that must return a value, as in actionType, and code after
// a failed check can rely on the check.
[[noreturn]] void fail(const TiXmlNode* node, const std::string& message) { throw SourceError{node->Row(), message}; }

std::string trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return std::string();
  const std::size_t last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// Empty pieces are kept, so callers can report a missing value: "1,,2" gives "1", "" and "2".
// Empty text gives one empty piece, so the result has at least one entry and values[0] in
// compileTrack exists.
std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(separator, start);
    pieces.push_back(trimmed(text.substr(start, end == std::string::npos ? std::string::npos : end - start)));
    if (end == std::string::npos) return pieces;
    start = end + 1;
  }
}

float number(const TiXmlNode* node, const std::string& text, const char* what) {
  const std::string t = trimmed(text);
  char* end = nullptr;
  const float value = std::strtof(t.c_str(), &end);
  // The whole text must be used up, which rejects "12px"; isfinite rejects "inf", "nan" and values
  // too large for a float, such as 1e50.
  if (t.empty() || *end != '\0' || !std::isfinite(value)) fail(node, std::string("\"") + text + "\" is not a number (" + what + ")");
  return value;
}

int32_t integer(const TiXmlNode* node, const std::string& text, const char* what) {
  const std::string t = trimmed(text);
  char* end = nullptr;
  const long value = std::strtol(t.c_str(), &end, 10);
  // strtol stops at the first character that is no decimal digit, so "1.5" and "0x10" leave a rest
  // and are refused instead of being cut to 1 and 0.
  if (t.empty() || *end != '\0' || value < INT32_MIN || value > INT32_MAX) {
    fail(node, std::string("\"") + text + "\" is not an integer (" + what + ")");
  }
  return static_cast<int32_t>(value);
}

int32_t alignment(const std::string& text) {
  QvString* words = QvString::createWithStdString(text);
  // The leading :: picks the engine's class, since plain BaseElement is the protobuf message here.
  // The result is a plain integer, so it outlives the pool drained next.
  const int32_t flags = ::BaseElement::parseAlignment(words);
  QvAutoreleasePool::drainAndRelease();
  return flags;
}

// Ties an XML tag to the track type stored for it. compileTrack checks the values count for every
// kind but Action, which has its own limits of two to four.
struct TrackKind {
  const char* tag;
  Track::Type type;
  std::size_t values;  // values of a key frame (an action: code, target, p0, p1)
};
constexpr TrackKind kTrackKinds[] = {
    {"Pos", Track::POSITION, 2}, {"Scale", Track::SCALE, 2}, {"Color", Track::COLOR, 4},
    {"Skew", Track::SKEW, 2},    {"Action", Track::ACTION, 4},
};

struct ActionName {
  const char* name;
  KeyFrame::ActionType type;
};
// The actions an element file can carry, by the names the element descriptions use.
constexpr ActionName kActionNames[] = {
    {"AC_SV", KeyFrame::SET_VISIBLE},         {"AC_SDQ", KeyFrame::SET_DRAW_QUAD},
    {"AC_SAP", KeyFrame::SET_ANCHOR_POINT},   {"AC_SRC", KeyFrame::SET_ROTATION_CENTER},
    {"AC_D", KeyFrame::NO_EFFECT},
};

KeyFrame::ActionType actionType(const TiXmlNode* node, const std::string& name) {
  for (const ActionName& a : kActionNames) {
    if (name == a.name) return a.type;
  }
  fail(node, "action \"" + name + "\" cannot be stored in an element file (AC_SV, AC_SDQ, AC_SAP, AC_SRC, AC_D)");
}

// "v,v(transition)@time + ..." as in the element descriptions; a key frame without a transition
// keeps the one given before it in the track.
void compileTrack(const TiXmlElement* node, const TrackKind& kind, Timeline* timeline) {
  Track* track = timeline->add_tracks();
  track->set_type(kind.type);
  const char* text = node->GetText();
  if (!text || trimmed(text).empty()) fail(node, std::string(kind.tag) + " track without key frames");
  // Lives outside the loop so that it carries over: "0,0(2) + 5,5@1 + 9,9(0)@2" stores transitions
  // 2, 2 and none, as an explicit 0 ends the carrying.
  int32_t transition = 0;
  // A plus sign separates key frames wherever it stands, so a value cannot be written as +5 or
  // 1e+3.
  for (std::string piece : split(text, '+')) {
    if (piece.empty()) fail(node, std::string("empty key frame in ") + kind.tag + " track");
    KeyFrame* frame = track->add_key_frames();
    // The piece is taken apart from its end: time first, then transition, then values.
    // "10,20(1)@0.5" gives time 0.5 and leaves "10,20(1)"; the bracket at index 5 of 8 characters
    // gives substr(6, 1) = "1" and leaves "10,20". Cutting the time off first is what lets the
    // bracket check look at the last character.
    const std::size_t at = piece.find('@');
    if (at != std::string::npos) {
      const float time = number(node, piece.substr(at + 1), "key frame time");
      if (time < 0) fail(node, "negative key frame time in \"" + piece + "\"");
      if (time != 0) frame->set_time(time);
      piece = trimmed(piece.substr(0, at));
    }
    const std::size_t open = piece.find('(');
    if (open != std::string::npos) {
      if (piece.back() != ')') fail(node, "unclosed transition in \"" + piece + "\"");
      transition = integer(node, piece.substr(open + 1, piece.size() - open - 2), "transition");
      // Checked before the cast below, so only numbers the enum knows reach the message.
      if (!KeyFrame::TransitionType_IsValid(transition)) fail(node, "transition " + std::to_string(transition) + " is not 0..6");
      piece = trimmed(piece.substr(0, open));
    }
    // Stored on each frame it applies to, carried over or not, so a reader need not look back at
    // earlier frames.
    if (transition != 0) frame->set_transition_type(static_cast<KeyFrame::TransitionType>(transition));
    std::vector<std::string> values = split(piece, ',');
    std::size_t first = 0;
    if (kind.type == Track::ACTION) {
      if (values.size() < 2 || values.size() > 4) fail(node, "action key frame \"" + piece + "\" is not CODE,self[,P0[,P1]]");
      frame->set_action_type(actionType(node, values[0]));
      if (values[1] != "self") fail(node, "an element file's actions act on their own element: \"self\", not \"" + values[1] + "\"");
      // Fills in the optional parameters: "AC_SV,self,1" becomes AC_SV, self, 1, 0, and with first
      // = 2 the stored values are 1 and 0. The code and target are skipped because they are not
      // numbers.
      values.resize(4, "0");
      first = 2;
    } else if (values.size() != kind.values) {
      fail(node, std::string(kind.tag) + " key frame \"" + piece + "\" needs " + std::to_string(kind.values) + " values");
    }
    // Missing places read as 0 without touching values out of range. Braces evaluate left to
    // right, so the leftmost bad value is the one reported.
    const float v[4] = {
        number(node, values[first], "value"), values.size() > first + 1 ? number(node, values[first + 1], "value") : 0.0f,
        values.size() > first + 2 ? number(node, values[first + 2], "value") : 0.0f,
        values.size() > first + 3 ? number(node, values[first + 3], "value") : 0.0f};
    frame->set_value_a(v[0]);
    frame->set_value_b(v[1]);
    if (kind.type == Track::COLOR) {
      frame->set_value_c(v[2]);
      frame->set_value_d(v[3]);
    }
  }
}

void compileTimeline(const TiXmlElement* node, std::set<int32_t>* slots, BaseElement* element) {
  Timeline* timeline = element->add_timelines();
  const char* id = node->Attribute("ID");
  if (!id) fail(node, "Timeline without ID");
  timeline->set_index(integer(node, id, "timeline ID"));
  if (timeline->index() < 0) fail(node, "negative timeline ID");
  if (!slots->insert(timeline->index()).second) fail(node, "timeline " + std::string(id) + " is given twice");
  // Attributes are read before the tracks because the empty flag decides whether tracks are
  // allowed at all.
  for (const TiXmlAttribute* a = node->FirstAttribute(); a; a = a->Next()) {
    const std::string key = a->Name();
    if (key == "ID") continue;
    if (key == "frameStep") {
      timeline->set_frame_step(number(node, a->Value(), "frameStep"));
    } else if (key == "empty") {
      timeline->set_empty(integer(node, a->Value(), "empty") != 0);
    } else {
      fail(node, "Timeline attribute \"" + key + "\" cannot be stored in an element file");
    }
  }
  std::set<std::string> seen;
  for (const TiXmlElement* child = node->FirstChildElement(); child; child = child->NextSiblingElement()) {
    const TrackKind* kind = nullptr;
    for (const TrackKind& k : kTrackKinds) {
      if (child->ValueStr() == k.tag) kind = &k;
    }
    if (!kind) fail(child, "unknown track \"" + child->ValueStr() + "\" (Pos, Scale, Color, Skew, Action)");
    // One track of each kind per timeline; a repeated tag is an error rather than a merge.
    if (!seen.insert(kind->tag).second) fail(child, std::string("a second ") + kind->tag + " track in one timeline");
    if (timeline->empty()) fail(child, "an empty timeline holds no tracks");
    compileTrack(child, *kind, timeline);
  }
}

void compileElement(const TiXmlElement* node, BaseElement* element) {
  const std::string& tag = node->ValueStr();
  if (tag == "BaseElement") {
    // Plain is the default: the field stays absent.
  } else if (tag == "Image") {
    element->set_type(BaseElement::IMAGE);
    if (!node->Attribute("src")) fail(node, "Image without src");
  } else if (tag == "FlashAnimation") {
    element->set_type(BaseElement::FLASH_ANIMATION);
  } else {
    fail(node, "unknown element \"" + tag + "\" (BaseElement, Image, FlashAnimation)");
  }
  for (const TiXmlAttribute* a = node->FirstAttribute(); a; a = a->Next()) {
    const std::string key = a->Name();
    const std::string value = a->Value();
    if (key == "name") {
      element->set_name(value);
    } else if (key == "width") {
      element->set_width(number(node, value, "width"));
    } else if (key == "height") {
      element->set_height(number(node, value, "height"));
    } else if (key == "anchor") {
      element->set_anchor(alignment(value));
    } else if (key == "parentAnchor") {
      element->set_parent_anchor(alignment(value));
    } else if (key == "src" && tag == "Image") {
      // src and quadToDraw are matched only for an Image; on other tags they fall through to the
      // error below.
      element->set_resource_id(integer(node, value, "src"));
    } else if (key == "quadToDraw" && tag == "Image") {
      element->set_quad_index(integer(node, value, "quadToDraw"));
    } else {
      fail(node, "attribute \"" + key + "\" of " + tag + " cannot be stored in an element file");
    }
  }
  // Timeline IDs must differ within one element only. Each recursive call has its own set, so a
  // child may use ID 0 again.
  std::set<int32_t> slots;
  for (const TiXmlElement* child = node->FirstChildElement(); child; child = child->NextSiblingElement()) {
    if (child->ValueStr() == "Timeline") {
      compileTimeline(child, &slots, element);
    } else {
      // Children are appended in document order, and an unknown tag is refused by the nested call,
      // which reports the child's own row.
      compileElement(child, element->add_children());
    }
  }
}

}  // namespace

bool compileElementSource(const std::string& text, const std::string& sourceName, std::string* binary,
                          std::string* error) {
  TiXmlDocument document;
  // Naming the encoding keeps TinyXML from choosing it by the XML declaration.
  document.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
  if (document.Error()) {
    *error = sourceName + ":" + std::to_string(document.ErrorRow()) + ": " + document.ErrorDesc();
    return false;
  }
  if (!document.RootElement()) {
    *error = sourceName + ": no element";
    return false;
  }
  BaseElement root;
  try {
    compileElement(document.RootElement(), &root);
  } catch (const SourceError& e) {
    *error = sourceName + ":" + std::to_string(e.line) + ": " + e.message;
    return false;
  }
  // The resource manager takes an empty file for a missing one: the root always states its kind.
  if (!root.has_type()) root.set_type(BaseElement::PLAIN);
  return root.SerializeToString(binary);
}

}  // namespace Bundle
