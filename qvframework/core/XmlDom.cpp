#include "qvframework/core/XmlDom.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "qvframework/core/QvData.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/XmlNestingScan.h"

namespace {

// TinyXML recurses once per open element and walks up to the root for every node it adds. A
// text whose nesting the scan could not read is parsed only when it is small enough for that to
// be harmless whatever its shape.
constexpr std::size_t kElementsParsedBlind = 1000;

QvString* newStringFromUtf8(const char* utf8) { return (new QvString())->initWithUtf8(utf8 ? utf8 : "", -1); }

int32_t depthOf(const TiXmlElement* root) {
  int32_t deepest = 0;
  std::vector<std::pair<const TiXmlElement*, int32_t>> pending{{root, 1}};
  while (!pending.empty()) {
    const auto [element, depth] = pending.back();
    pending.pop_back();
    deepest = std::max(deepest, depth);
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
      pending.emplace_back(child, depth + 1);
    }
  }
  return deepest;
}

// Owned node for one TinyXML element and its subtree; the depth was checked before.
XMLNode* newNodeFrom(const TiXmlElement* element) {
  auto* node = new XMLNode();
  node->init();
  node->name = newStringFromUtf8(element->Value());
  for (const TiXmlAttribute* attribute = element->FirstAttribute(); attribute; attribute = attribute->Next()) {
    node->setAttribute(attribute->Name(), attribute->Value());
  }
  for (const TiXmlNode* child = element->FirstChild(); child; child = child->NextSibling()) {
    if (const TiXmlElement* childElement = child->ToElement()) {
      XMLNode* childNode = newNodeFrom(childElement);
      node->children->addObject(childNode);
      childNode->release();
    } else if (const TiXmlText* text = child->ToText()) {
      QvString* value = newStringFromUtf8(text->Value());
      qvAssign(node->text, value);
      value->release();
    }
  }
  return node;
}

// Owned root of the text's tree; null when TinyXML refuses the text or the tree is too deep.
XMLNode* newTreeHere(const char* text) {
  TiXmlDocument document;
  document.Parse(text, nullptr, TIXML_DEFAULT_ENCODING);
  const TiXmlElement* rootElement = document.RootElement();
  if (document.Error() || !rootElement || depthOf(rootElement) > XMLDocument::kMaxDepth) return nullptr;
  return newNodeFrom(rootElement);
}

// Bytes a UTF-8 sequence takes by its first byte, as TinyXML counts them (it reads 0xC0, 0xC1
// and 0xF5 and above as single bytes).
std::size_t tinyXmlSequenceLength(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 1;
}

// Offset of the first character whose bytes run into the terminating zero, or npos. TinyXML
// steps over a whole sequence at once, so such a character would make it read past the text.
std::size_t firstCutCharacter(const char* text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  for (std::size_t at = 0; bytes[at] != 0;) {
    const std::size_t length = tinyXmlSequenceLength(bytes[at]);
    for (std::size_t i = 1; i < length; ++i) {
      if (bytes[at + i] == 0) return at;
    }
    at += length;
  }
  return std::string::npos;
}

XMLNode* newTreeFromText(const char* text) {
  const std::size_t cut = firstCutCharacter(text);
  if (cut != std::string::npos) {
    std::fprintf(stderr, "krel2: XML text refused: the character at byte %zu is cut off\n", cut);
    return nullptr;
  }
  static std::once_flag whiteSpaceOnce;
  // Process-wide in TinyXML: text keeps its spaces and line breaks as written.
  std::call_once(whiteSpaceOnce, [] { TiXmlBase::SetCondenseWhiteSpace(false); });

  const XmlNestingScan scan = scanXmlNesting(text);
  if (scan.understood ? scan.maxDepth > XMLDocument::kMaxDepth : countXmlElementStarts(text) > kElementsParsedBlind) {
    return nullptr;
  }
  return newTreeHere(text);
}

}  // namespace

XMLNode* XMLNode::create() {
  auto* node = new XMLNode();
  node->init();
  return qvAutorelease(node);
}

XMLNode* XMLNode::init() {
  QvObject::init();
  children = QvArray<XMLNode>::newArray();
  attributes = new QvDictionary();
  return this;
}

void XMLNode::dealloc() {
  qvClear(children);
  qvClear(attributes);
  qvClear(name);
  qvClear(text);
  QvObject::dealloc();
}

QvString* XMLNode::getAttribute(const QvString* attributeName) {
  if (!attributes || !attributeName) return nullptr;
  return dynamic_cast<QvString*>(attributes->objectForKey(attributeName));
}

bool XMLNode::hasAttribute(const QvString* attributeName) { return getAttribute(attributeName) != nullptr; }

int32_t XMLNode::intAttribute(const QvString* attributeName) {
  const QvString* value = getAttribute(attributeName);
  return value ? value->intValue() : 0;
}

bool XMLNode::boolAttribute(const QvString* attributeName) {
  const QvString* value = getAttribute(attributeName);
  return value && value->text() == U"true";
}

float XMLNode::floatAttribute(const QvString* attributeName) {
  const QvString* value = getAttribute(attributeName);
  return value ? value->floatValue() : 0.0f;
}

XMLNode* XMLNode::findChild(const QvString* childName, bool recursive) {
  if (!children) return nullptr;
  for (XMLNode* child : *children) {
    if (!child) continue;
    if (QvString::equal(child->name, childName)) return child;
    if (recursive) {
      if (XMLNode* found = child->findChild(childName, true)) return found;
    }
  }
  return nullptr;
}

void XMLNode::setAttribute(const char* attributeName, const char* value) {
  QvString* key = newStringFromUtf8(attributeName);
  QvString* valueString = newStringFromUtf8(value);
  attributes->setObjectForKey(valueString, key);
  key->release();
  valueString->release();
}

XMLDocument* XMLDocument::create() { return qvAutorelease(new XMLDocument()); }

void XMLDocument::dealloc() {
  qvClear(root);
  QvObject::dealloc();
}

bool XMLDocument::parseData(const QvData* data) {
  if (!data) {
    qvClear(root);
    return false;
  }
  return parseBytes(reinterpret_cast<const char*>(data->bytes()), static_cast<std::size_t>(data->length()));
}

bool XMLDocument::parseBytes(const char* bytes, std::size_t length) {
  qvClear(root);
  // TinyXML reads a zero-terminated text.
  std::string text(bytes ? bytes : "", bytes ? length : 0);
  root = newTreeFromText(text.c_str());
  return root != nullptr;
}
