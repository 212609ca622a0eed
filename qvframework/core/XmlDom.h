#pragma once

#include <cstdint>

#include "qvframework/core/QvArray.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvObject.h"

class QvData;
class QvString;

// One element of the engine's XML tree: its name, its text, its child elements in document
// order and its attributes (name -> value, both strings as written).
class XMLNode : public QvObject {
 public:
  static XMLNode* create();
  // Empty children (capacity 10, step 10) and an empty attribute dictionary.
  XMLNode* init() override;
  void dealloc() override;

  virtual QvArray<XMLNode>* getChildren() { return children; }
  virtual QvDictionary* getAttributes() { return attributes; }
  // An entry with that name exists and holds a value.
  virtual bool hasAttribute(const QvString* attributeName);
  // Decimal value; 0 when missing.
  virtual int32_t intAttribute(const QvString* attributeName);
  // True only for the exact text "true".
  virtual bool boolAttribute(const QvString* attributeName);
  // 0 when missing.
  virtual float floatAttribute(const QvString* attributeName);
  virtual QvString* getAttribute(const QvString* attributeName);
  // First child with that name; with recursive, each child's subtree is searched before the
  // child's later siblings (depth first, pre-order). Null when nothing matches.
  virtual XMLNode* findChild(const QvString* childName, bool recursive);
  // UTF-8 name and value; replaces an existing value.
  virtual void setAttribute(const char* attributeName, const char* value);

  QvString* name = nullptr;
  QvString* text = nullptr;  // the last text piece of the element, or null
  QvArray<XMLNode>* children = nullptr;
  QvDictionary* attributes = nullptr;
};

// A parsed XML text. The tree belongs to the document.
class XMLDocument : public QvObject {
 public:
  static XMLDocument* create();
  void dealloc() override;

  // Replaces the tree with the parse of data. False (and no root) for null data or text that is
  // not well-formed XML; also for text nested deeper than kMaxDepth (no document of ours comes
  // near it; hostile nesting would exhaust the stack) and for large text whose nesting cannot be
  // worked out beforehand (see XmlNestingScan.h). Text that ends (or holds a zero byte) inside a
  // multi-byte character is refused with a message on stderr.
  virtual bool parseData(const QvData* data);
  bool parseBytes(const char* bytes, std::size_t length);

  static constexpr int32_t kMaxDepth = 256;

  XMLNode* root = nullptr;
};
