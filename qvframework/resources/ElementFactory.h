#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "qvframework/core/QvObject.h"

class Action;
class BaseElement;
class QvData;
class QvString;
class Timeline;
class XMLNode;

namespace ElementSerialization {
class BaseElement;
class Timeline;
}  // namespace ElementSerialization

// Builds element trees from element resources: element files (a serialised
// ElementSerialization.BaseElement) and XML element descriptions. Neither reader loads a
// resource: images and texts use what the resource manager already holds.
class ElementFactory : public QvObject {
 public:
  static ElementFactory* create();

  // The tree of an element file; null with a message on standard error when the bytes do not
  // parse. Autoreleased.
  virtual BaseElement* createElementFromData(const QvData* data);
  BaseElement* createElementFromMessage(const ElementSerialization::BaseElement& message);
  // Null for an empty slot. Autoreleased.
  Timeline* createTimelineFromMessage(const ElementSerialization::Timeline& message, BaseElement* owner);

  // The tree of an XML description, with actions aimed at named descendants resolved once the
  // whole tree exists. Null when the root names no element kind.
  virtual BaseElement* createElementFromXmlAndLink(XMLNode* node);
  virtual void applyXmlAttributes(XMLNode* node, BaseElement* element);
  // Owned by the caller.
  virtual Timeline* createTimelineFromXml(XMLNode* node, BaseElement* owner);
  virtual void addTrackFromXml(XMLNode* node, Timeline* timeline, int32_t trackType, BaseElement* owner);
  // One element and its subtree (autoreleased); null, reported once, for an unknown tag.
  virtual BaseElement* createElementFromXml(XMLNode* node);
  // Parses and builds a whole description; null with a message when it is not XML.
  BaseElement* createElementFromXmlData(const QvData* data);

  // The code of an action name of the descriptions; 0 (an action no element handles) for
  // names the table does not hold.
  static uint8_t actionCode(const std::string& name);

  // Timeline slots an element of a file or description may use; higher ones are refused, since
  // the slot list grows to the index.
  static constexpr int32_t kMaxTimelineSlots = 256;
  static constexpr int32_t kMaxKeyFramesPerTrack = 4096;

 private:
  // An action of the description being built waiting for the element of that name.
  struct PostLink {
    Action* action;  // retained until the link is resolved
    std::string name;
  };
  bool usableSlot(int32_t index) const;

  std::vector<PostLink> postLinks_;
  // Element tags already reported unknown in the current build.
  std::vector<std::string> reportedTags_;
};
