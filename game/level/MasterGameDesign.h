#pragma once

#include <string>

class QvDictionary;
class QvMapLoader;
class QvString;
class XMLNode;

// The master game design: each object kind's tunables by design id, read from the design
// document of the bundle's maps (laid out like a level: every object node is a design, named
// by its "id", its node name the shape type). A level may add its own "level_design".
class MasterGameDesign {
 public:
  static constexpr const char* kDocumentName = "!_MasterGameDesignDocument.xml";

  static MasterGameDesign& instance();

  // The stored design of that id, or null; not to be changed.
  QvDictionary* getDesign(const QvString* id) const;
  // A private shallow copy of the design of that id (autoreleased), or null.
  QvDictionary* getObjectDesign(const QvString* id) const;
  // Keeps a shallow copy of the dictionary as the design of the id, replacing an earlier one.
  void setObjectDesign(const QvDictionary* dictionary, const QvString* id);
  // Keeps the dictionary itself (retained) under the id.
  void setDesign(const QvString* id, QvDictionary* design);
  // Forgets every design, then keeps each object node of the document under its "id"; every
  // node's "shapeType" becomes its name, with an id or not.
  void indexDocument(XMLNode* root);
  // Reads and indexes the document from the maps folder, trying twice; false (designs kept as
  // they were) when it cannot be read.
  bool loadFromFolder(const std::string& mapsFolder);
  // The same through the map source of a map loader.
  bool loadThrough(QvMapLoader& loader);
  void clear();

 private:
  QvDictionary* designs = nullptr;
};
