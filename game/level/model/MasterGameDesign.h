#pragma once

#include <cstdint>
#include <string>

#include "game/level/model/MapLoader.h"
#include "qvframework/resources/XmlDomLoader.h"

class QvDictionary;
class QvString;
class XMLNode;

// The master game design: each object kind's tunables by design id, read from the design
// document of the maps (laid out like a level: every object node is a design, named by its
// "id", its node name the shape type). A level may add its own "level_design".
class MasterGameDesign : public XMLDomLoaderDelegate {
 public:
  static constexpr const char* kDocumentName = "!_MasterGameDesignDocument.xml";

  // Created on first use, which reads the document from the bundle's maps.
  static MasterGameDesign& instance();
  // The level picker leaves the document out of the map lists it shows.
  static const char* getDocumentName() { return kDocumentName; }

  // The stored design of that id, or null; not to be changed.
  QvDictionary* getDesign(const QvString* id) const;
  // A private shallow copy of the design of that id (autoreleased), or null.
  QvDictionary* getObjectDesign(const QvString* id) const;
  // A private copy of the design of that id (empty without one) with the attributes laid over
  // it, as an object reads its node (autoreleased).
  QvDictionary* designWith(const QvString* id, const QvDictionary* attributes) const;
  // Keeps a shallow copy of the dictionary as the design of the id, replacing an earlier one.
  void setObjectDesign(const QvDictionary* dictionary, const QvString* id);
  // Keeps the dictionary itself (retained) under the id.
  void setDesign(const QvString* id, QvDictionary* design);
  // Forgets every design, then keeps each object node of the document under its "id"; every
  // node's "shapeType" becomes its name, with an id or not.
  void indexDocument(XMLNode* root);
  void clear();

  // Reads the document again (before every level, so that no level keeps another's
  // "level_design"); a document that cannot be read is tried once more, then the designs stay
  // as they were. True when it was read.
  bool reload();
  // Where the document is read from: the bundle's maps unless given another source.
  void setDocumentLocation(QvMapLoader::Location* location);
  // The same as reload from a maps folder, or through the source of a map loader.
  bool loadFromFolder(const std::string& mapsFolder);
  bool loadThrough(QvMapLoader& loader);

  // The document loader's report.
  void xmlLoaderFinished(XMLNode* root, QvString* name, bool success) override;

 private:
  MasterGameDesign();
  QvMapLoader& documentLoader();

  QvDictionary* designs = nullptr;
  QvMapLoader* loader = nullptr;
  int32_t retryCount = 0;
  bool indexed = false;
};
