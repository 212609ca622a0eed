/*
 * Builds element trees by recursion from two sources, a protobuf message or a tree of XML nodes:
 * each step makes the element for the type or tag, sets its properties, then attaches its
 * timelines and children. Both routes share the slot check and the grouping of actions into key
 * frames. An XML action may name an element that is not built yet, so it waits in postLinks_ until
 * createElementFromXmlAndLink has the finished tree and can look the name up. That list and
 * reportedTags_ belong to the build in progress, so one factory handles one description at a time.
 */
#include "qvframework/resources/ElementFactory.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "qvframework/core/QvArray.h"
#include "qvframework/core/QvData.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvString.h"
#include "qvframework/visual/Image.h"
#include "qvframework/resources/ResourceMgr.h"
#include "qvframework/core/XmlDom.h"
#include "qvframework/text/Text.h"
#include "qvframework/visual/Action.h"
#include "qvframework/visual/ActionData.h"
#include "qvframework/visual/Animation.h"
#include "qvframework/visual/ElementFile.pb.h"
#include "qvframework/visual/FlashAnimation.h"
#include "qvframework/visual/Timeline.h"
#include "qvframework/visual/Track.h"

namespace {

namespace pb = ElementSerialization;

// Actions of one action track are grouped into key frames: an action whose key frame has time
// 0 joins the group before it; a group fires at the time of the key frame that opened it.
class ActionGroups {
 public:
  explicit ActionGroups(Timeline* timeline) : timeline_(timeline) {}
  // Only releases a group still open, without adding it to the timeline: users must call flush()
  // after the last action or that group is lost.
  ~ActionGroups() { qvClear(pending_); }

  // Actions timed 0, 0, 0.5, 0 give two groups: the first two at 0, the last two at 0.5. An action
  // with time 0 opens a group only when none is open.
  void add(float time, Action* action) {
    if (time > 0 && pending_) flush();
    if (!pending_) {
      pending_ = QvArray<Action>::newArray();
      groupTime_ = time;
    }
    pending_->addObject(action);
  }
  // Adds the open group, if any.
  void flush() {
    if (!pending_) return;
    KeyFrame key;
    key.time = groupTime_;
    key.trackType = TRACK_ACTION;
    key.actions = pending_;
    timeline_->addKeyFrame(key);
    qvClear(pending_);
  }

 private:
  Timeline* timeline_;
  QvArray<Action>* pending_ = nullptr;
  float groupTime_ = 0;
};

// The file format numbers its actions separately from the engine, so each is mapped by hand; a
// type not listed gives 0.
uint8_t fileActionCode(int type) {
  switch (type) {
    case pb::Timeline_KeyFrame::SET_VISIBLE: return AC_SV;
    case pb::Timeline_KeyFrame::SET_DRAW_QUAD: return AC_SDQ;
    case pb::Timeline_KeyFrame::SET_ANCHOR_POINT: return AC_SAP;
    case pb::Timeline_KeyFrame::SET_ROTATION_CENTER: return AC_SRC;
    case pb::Timeline_KeyFrame::NO_EFFECT: return AC_D;
    default: return 0;
  }
}

// The track of a file's track type.
uint8_t fileTrackType(int type) {
  switch (type) {
    case pb::Timeline_Track::SCALE: return TRACK_SCALE;
    case pb::Timeline_Track::COLOR: return TRACK_COLOR;
    case pb::Timeline_Track::SKEW: return TRACK_SKEW;
    case pb::Timeline_Track::ACTION: return TRACK_ACTION;
    default: return TRACK_POSITION;
  }
}

std::string text(const QvString* s) { return s ? s->toStdString() : std::string(); }

// Lenient numbers, as the descriptions have always been read: what does not parse reads 0.
float floatOf(const std::string& s) {
  // strtof stops at the first character that is not part of a number, and accepts "nan"; the
  // comparison with itself fails only for NaN, which is turned into 0 here.
  const float value = std::strtof(s.c_str(), nullptr);
  return value == value ? value : 0.0f;
}
int32_t intOf(const std::string& s) {
  // Clamped before the cast, since long may be wider than 32 bits: where it is, "3000000000" reads
  // 2147483647 instead of wrapping to a negative number.
  const long value = std::strtol(s.c_str(), nullptr, 10);
  return static_cast<int32_t>(std::max<long>(INT32_MIN, std::min<long>(INT32_MAX, value)));
}

// Keeps empty pieces, so the result has at least one: "" gives one empty piece and "a;" gives "a"
// and "". Callers that must not act on blanks have to test for them.
std::vector<std::string> split(const std::string& s, char separator) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = s.find(separator, start);
    pieces.push_back(s.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return pieces;
    start = end + 1;
  }
}

// An absent attribute and an empty one both read as an empty string; callers that need a default
// for the absent case ask hasAttribute first.
std::string attribute(XMLNode* node, const char32_t* name) {
  QvString* key = QvString::createWithUtf32(name, static_cast<int32_t>(std::char_traits<char32_t>::length(name)));
  return node->hasAttribute(key) ? text(node->getAttribute(key)) : std::string();
}
bool hasAttribute(XMLNode* node, const char32_t* name) {
  return node->hasAttribute(QvString::createWithUtf32(name, static_cast<int32_t>(std::char_traits<char32_t>::length(name))));
}

void report(const std::string& message) { std::fprintf(stderr, "krel2: %s\n", message.c_str()); }

}  // namespace

ElementFactory* ElementFactory::create() { return qvAutorelease(static_cast<ElementFactory*>((new ElementFactory())->init())); }

uint8_t ElementFactory::actionCode(const std::string& name) {
  static const std::map<std::string, uint8_t> codes = {
      {"AC_SE", AC_SE},   {"AC_SV", AC_SV},   {"AC_ST", AC_ST}, {"AC_SU", AC_SU},   {"AC_PLT", AC_PLT}, {"AC_PAT", AC_PAT},
      {"AC_STT", AC_STT}, {"AC_JTF", AC_JTF}, {"AC_D", AC_D},   {"AC_SAP", AC_SAP}, {"AC_SRC", AC_SRC}, {"AC_SDQ", AC_SDQ},
  };
  // The match is exact, including case and blanks, which is why addTrackFromXml trims the name
  // first.
  const auto found = codes.find(name);
  return found == codes.end() ? 0 : found->second;
}

bool ElementFactory::usableSlot(int32_t index) const {
  if (index >= 0 && index < kMaxTimelineSlots) return true;
  report("element timeline slot " + std::to_string(index) + " is out of range; skipped");
  return false;
}

// ---- Element files ----

BaseElement* ElementFactory::createElementFromData(const QvData* data) {
  pb::BaseElement message;
  // Not said here: the resource manager names the file that failed.
  if (!data || !message.ParseFromArray(data->bytes(), data->length())) return nullptr;
  return createElementFromMessage(message);
}

// Recurses into the children, so a whole subtree is complete before it is added to its parent.
BaseElement* ElementFactory::createElementFromMessage(const pb::BaseElement& message) {
  BaseElement* element = nullptr;
  switch (message.type()) {
    case pb::BaseElement::FLASH_ANIMATION:
      element = FlashAnimation::create();
      break;
    case pb::BaseElement::IMAGE: {
      Image* image = Image::createWithTexture(textureOfResource(message.resource_id()));
      image->setDrawQuad(message.quad_index());
      element = image;
      break;
    }
    default:
      element = BaseElement::create();
      break;
  }
  // Optional fields are copied only when the file has them, so the others keep what creation gave
  // the element. This comes after setDrawQuad, so a width or height in the file has the last word.
  if (message.has_name()) element->setName(QvString::createWithStdString(message.name()));
  if (message.has_width()) element->width = message.width();
  if (message.has_height()) element->height = message.height();
  if (message.has_anchor()) element->anchor = static_cast<int8_t>(message.anchor());
  if (message.has_parent_anchor()) element->parentAnchor = static_cast<int8_t>(message.parent_anchor());
  for (const pb::Timeline& timeline : message.timelines()) {
    // The slot is checked before the timeline is built. An empty timeline is still passed on, as
    // null, under its own index.
    if (usableSlot(timeline.index())) element->addTimelineAt(createTimelineFromMessage(timeline, element), timeline.index());
  }
  for (const pb::BaseElement& child : message.children()) element->addChild(createElementFromMessage(child));
  // Has to follow the timeline loop above, as slot 0 is filled there.
  if (auto* animation = dynamic_cast<FlashAnimation*>(element)) animation->showTimelineStart(0);
  return element;
}

// The result is autoreleased, unlike that of createTimelineFromXml, so the caller must not release
// it.
Timeline* ElementFactory::createTimelineFromMessage(const pb::Timeline& message, BaseElement* owner) {
  if (message.empty()) return nullptr;
  Timeline* timeline = Timeline::createWithMaxKeyFrames(20);
  timeline->timeQuantum = message.frame_step();
  for (const pb::Timeline_Track& track : message.tracks()) {
    const uint8_t type = fileTrackType(track.type());
    // One grouper for each track, so a leading action with time 0 cannot join a group of the
    // previous track. On other track types it stays empty and flush() does nothing.
    ActionGroups groups(timeline);
    for (const pb::Timeline_KeyFrame& frame : track.key_frames()) {
      if (type == TRACK_ACTION) {
        groups.add(frame.time(), Action::create(owner, fileActionCode(frame.action_type()), frame.value_a(),
                                                frame.value_b(), 0, 0));
      } else {
        timeline->addKeyFrame(frame.time(), keyFrameType(type, static_cast<uint8_t>(frame.transition_type())),
                              frame.value_a(), frame.value_b(), frame.value_c(), frame.value_d());
      }
    }
    groups.flush();
  }
  return timeline;
}

// ---- Element descriptions ----

BaseElement* ElementFactory::createElementFromXmlData(const QvData* data) {
  XMLDocument* document = XMLDocument::create();
  if (!document->parseData(data) || !document->root) {
    report("an element description is not well-formed XML; no element is made");
    return nullptr;
  }
  BaseElement* root = createElementFromXmlAndLink(document->root);
  if (!root) report("an element description has no element at its root");
  return root;
}

// Entry point for a whole description: createElementFromXml only queues actions aimed at named
// elements, and they have no target until the loop below has run.
BaseElement* ElementFactory::createElementFromXmlAndLink(XMLNode* node) {
  postLinks_.clear();
  reportedTags_.clear();
  BaseElement* root = node ? createElementFromXml(node) : nullptr;
  for (const PostLink& link : postLinks_) {
    BaseElement* target = root ? root->getChildWithName(QvString::createWithStdString(link.name)) : nullptr;
    // A name that is not found leaves the target null; the rest of the tree is still returned.
    link.action->target = target;
    if (!target) report("Can't postlink timeline action to \"" + link.name + "\"; the action does nothing");
    // Balances the qvRetain in addTrackFromXml. The queue needs its own reference because a
    // timeline whose slot was refused has been released by now, and its actions may have gone with
    // it.
    link.action->release();
  }
  postLinks_.clear();
  return root;
}

BaseElement* ElementFactory::createElementFromXml(XMLNode* node) {
  const std::string tag = text(node->name);
  BaseElement* element = nullptr;
  if (tag == "Text") {
    element = Text::createFromElementData(node);
  } else if (tag == "Image") {
    element = Image::createFromElementData(node);
  } else if (tag == "Animation") {
    element = Animation::createFromElementData(node);
  } else if (tag == "BaseElement") {
    element = BaseElement::create();
  } else if (tag == "FlashAnimation") {
    element = FlashAnimation::create();
  }
  if (!element) {
    // Each tag once per description: a long list of one mistake says it once.
    if (std::find(reportedTags_.begin(), reportedTags_.end(), tag) == reportedTags_.end()) {
      reportedTags_.push_back(tag);
      // Text, Image and Animation are made from the node's data and may come back null although
      // the tag is known, hence the two messages.
      const bool known = tag == "Text" || tag == "Image" || tag == "Animation";
      report(known ? "an element description's " + tag + " could not be made (its resource is not loaded); skipped"
                   : "Unknown element type \"" + tag + "\" in an element description; skipped with what it holds");
    }
    return nullptr;
  }
  applyXmlAttributes(node, element);
  for (XMLNode* child : *node->getChildren()) {
    if (!child) continue;
    const std::string childTag = text(child->name);
    if (childTag == "Timeline" || childTag == "Sequence") {
      // Without an ID the timeline goes to slot 0, so several timelines on one element need
      // distinct IDs.
      const int32_t index = hasAttribute(child, U"ID") ? intOf(attribute(child, U"ID")) : 0;
      Timeline* timeline = createTimelineFromXml(child, element);
      if (usableSlot(index)) element->addTimelineAt(timeline, index);
      // createTimelineFromXml hands over a reference of ours. It is dropped here whether or not
      // the slot was accepted.
      qvRelease(timeline);
    } else if (childTag == "EmptyTimelines") {
      // The text lists slot numbers, as in "3;7", and each usable one gets a timeline holding a
      // single action key frame on this element.
      for (const std::string& piece : split(text(child->text), ';')) {
        const int32_t index = intOf(piece);
        if (!usableSlot(index)) continue;
        Timeline* timeline = Timeline::createWithMaxKeyFrames(1);
        KeyFrame key;
        KeyFrame::makeSimpleAction(key, element, AC_SV, 0, 0, 0);
        timeline->addKeyFrame(key);
        element->addTimelineAt(timeline, index);
      }
    } else if (BaseElement* built = createElementFromXml(child)) {
      element->addChild(built);
    }
  }
  // Done after the loop because the child nodes supply the timelines.
  if (auto* animation = dynamic_cast<FlashAnimation*>(element)) animation->showTimelineStart(0);
  return element;
}

// Keys that match no branch are ignored. Attributes are applied in the order of allKeys, so when a
// node has both Scale and scaleX the later of the two in that list decides.
void ElementFactory::applyXmlAttributes(XMLNode* node, BaseElement* element) {
  QvArray<QvObject>* keys = node->getAttributes()->allKeys();
  for (QvObject* keyObject : *keys) {
    auto* keyString = dynamic_cast<QvString*>(keyObject);
    auto* valueString = dynamic_cast<QvString*>(node->getAttributes()->objectForKey(keyObject));
    if (!keyString || !valueString) continue;
    const std::string key = text(keyString);
    const std::string value = text(valueString);
    const float f = floatOf(value);
    // Flags are numbers: "1" switches on, while a word such as "true" reads 0 and so switches off.
    const bool on = intOf(value) != 0;
    if (key == "name") {
      element->setName(valueString);
    } else if (key == "Color") {
      std::vector<std::string> pieces = split(value, ',');
      // Missing components become 0, the alpha too: "1,0,0" gives an alpha of 0.
      pieces.resize(4);
      element->color = RGBAColor{floatOf(pieces[0]), floatOf(pieces[1]), floatOf(pieces[2]), floatOf(pieces[3])};
    } else if (key == "x") {
      element->x = f;
    } else if (key == "y") {
      element->y = f;
    } else if (key == "scaleX") {
      element->scaleX = f;
    } else if (key == "scaleY") {
      element->scaleY = f;
    } else if (key == "Scale") {
      element->scaleX = element->scaleY = f;
    } else if (key == "Rotation") {
      element->rotation = f;
    } else if (key == "rotationCenterX") {
      element->rotationCenterX = f;
    } else if (key == "rotationCenterY") {
      element->rotationCenterY = f;
    } else if (key == "translateX") {
      element->translateX = f;
    } else if (key == "translateY") {
      element->translateY = f;
    } else if (key == "visible") {
      element->visible = on;
    } else if (key == "touchable") {
      element->setTouchMode(BaseElement::kTouchable, on);
    } else if (key == "updateable") {
      element->updateable = on;
    } else if (key == "passTransformationsToChildren") {
      element->passTransformationsToChildren = on;
    } else if (key == "passColorToChildren") {
      element->passColorToChildren = on;
    } else if (key == "passTouchEventsToAllChildren") {
      element->passTouchEventsToAllChildren = on;
    } else if (key == "width") {
      // Sizes are read as whole numbers, so "12.7" gives 12.
      element->width = static_cast<float>(intOf(value));
    } else if (key == "height") {
      element->height = static_cast<float>(intOf(value));
    } else if (key == "anchorX") {
      element->anchorX = f;
    } else if (key == "anchorY") {
      element->anchorY = f;
    } else if (key == "anchor") {
      element->anchor = BaseElement::parseAlignment(valueString);
    } else if (key == "parentAnchor") {
      element->parentAnchor = BaseElement::parseAlignment(valueString);
    }
  }
}

// Reads two forms: a Sequence, whose text is a list of quads to show in turn, and a Timeline, with
// one child node for each kind of track.
Timeline* ElementFactory::createTimelineFromXml(XMLNode* node, BaseElement* owner) {
  int32_t room = hasAttribute(node, U"maxKeyFrames") ? intOf(attribute(node, U"maxKeyFrames")) : 20;
  // The room comes from the description, so values outside 1 to kMaxKeyFramesPerTrack fall back to
  // the default: both 0 and 5000 give 20.
  if (room < 1 || room > kMaxKeyFramesPerTrack) room = 20;
  Timeline* timeline = (new Timeline())->initWithMaxKeyFrames(room);
  // Must come before the Sequence part, which reads loopType to time its first frame and to decide
  // on a closing one.
  if (hasAttribute(node, U"loop")) timeline->setLoopType(static_cast<uint8_t>(intOf(attribute(node, U"loop"))));
  if (text(node->name) == "Sequence") {
    const float delay = floatOf(attribute(node, U"delay"));
    const bool pingPong = timeline->loopType == LOOP_PING_PONG;
    KeyFrame key;
    bool first = true;
    for (const std::string& piece : split(text(node->text), ',')) {
      if (piece.find_first_not_of(" \t\r\n") == std::string::npos) continue;
      key = KeyFrame();
      key.trackType = TRACK_ACTION;
      key.time = first && pingPong ? 0 : delay;
      key.actions = QvArray<Action>::create();
      const std::size_t at = piece.find('@');
      if (at != std::string::npos) {
        const std::string after = piece.substr(at + 1);
        // The suffix "p" keeps the delay as the time and puts an AC_PAT action ahead of the quad
        // change in the same key frame; other suffixes replace the time, even the 0 of a first
        // ping-pong frame.
        if (after == "p") key.actions->addObject(Action::create(owner, AC_PAT, 0, 0, 0, 0));
        else key.time = floatOf(after);
      }
      // intOf stops at the '@', so the suffix need not be cut off.
      key.actions->addObject(Action::create(owner, AC_SDQ, static_cast<float>(intOf(piece)), 0, 0, 0));
      timeline->addKeyFrame(key);
      first = false;
    }
    // key still holds the last frame, which is why it is declared outside the loop. Replaying
    // sequences get it a second time, so "4,5" makes three key frames: 4, 5, 5.
    if (!first && timeline->loopType == LOOP_REPLAY) timeline->addKeyFrame(key);
    return timeline;
  }
  static const struct {
    const char32_t* tag;
    uint8_t type;
  } kTracks[] = {{U"Pos", TRACK_POSITION}, {U"Scale", TRACK_SCALE}, {U"Rotation", TRACK_ROTATION},
                 {U"Color", TRACK_COLOR},  {U"Skew", TRACK_SKEW},   {U"Action", TRACK_ACTION}};
  // Tracks are added in the order of this table, not of the document, and findChild yields one
  // node for each tag, so further nodes with the same tag are not read.
  for (const auto& track : kTracks) {
    QvString* tag = QvString::createWithUtf32(track.tag, static_cast<int32_t>(std::char_traits<char32_t>::length(track.tag)));
    if (XMLNode* child = node->findChild(tag, false)) addTrackFromXml(child, timeline, track.type, owner);
  }
  return timeline;
}

// Frames are separated by '+' and written as values(transition)@time. "10,20(1)@0.5+30,40@1" gives
// 10,20 at time 0.5 and 30,40 at time 1, both with transition 1. As '+' separates frames, no
// number may contain one, not even in an exponent.
void ElementFactory::addTrackFromXml(XMLNode* node, Timeline* timeline, int32_t trackType, BaseElement* owner) {
  const uint8_t type = static_cast<uint8_t>(trackType);
  ActionGroups groups(timeline);
  // Lives outside the loop on purpose: a frame without parentheses takes the transition of the
  // frame before it.
  uint8_t transition = TRANSITION_LINEAR;
  for (std::string frame : split(text(node->text), '+')) {
    float time = 0;
    const std::size_t at = frame.find('@');
    // The time is cut off first and the transition second, so that what remains in frame is only
    // the values.
    if (at != std::string::npos) {
      time = floatOf(frame.substr(at + 1));
      frame.resize(at);
    }
    const std::size_t open = frame.find('(');
    if (open != std::string::npos) {
      transition = static_cast<uint8_t>(intOf(frame.substr(open + 1)));
      frame.resize(open);
    }
    std::vector<std::string> values = split(frame, ',');
    // Guarantees that the indexes 0 to 3 used below exist; values left out read as 0.
    values.resize(4);
    if (type == TRACK_ACTION) {
      const auto trim = [](const std::string& s) {
        const std::size_t a = s.find_first_not_of(" \t\r\n");
        return a == std::string::npos ? std::string() : s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
      };
      // The four values of an action are its name, its target and two numbers, as in
      // "AC_SV,self,1,0".
      const std::string targetName = trim(values[1]);
      Action* action = Action::create(targetName == "self" ? owner : nullptr, actionCode(trim(values[0])),
                                      floatOf(values[2]), floatOf(values[3]), 0, 0);
      // The action joins its group now with a null target; linking later changes the same object,
      // so the key frame needs no update.
      if (targetName != "self") postLinks_.push_back(PostLink{qvRetain(action), targetName});
      groups.add(time, action);
    } else {
      timeline->addKeyFrame(time, keyFrameType(type, transition), floatOf(values[0]), floatOf(values[1]),
                            floatOf(values[2]), floatOf(values[3]));
    }
  }
  groups.flush();
  // Set after the frames have been added, and only if the timeline then has a track of this type.
  if (hasAttribute(node, U"relative")) {
    if (Track* track = timeline->getTrack(type)) track->relative = intOf(attribute(node, U"relative")) != 0;
  }
}
