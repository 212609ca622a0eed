/*
 * Loads a design document, indexes its object nodes by id and hands out either the stored
 * dictionaries or shallow copies of them. Both loaders try up to twice to read and parse the
 * document and pass its root to indexDocument, which empties the table and refills it through
 * setDesign. One table behind a single shared instance serves every caller, so a change made to a
 * dictionary from getDesign is seen by later lookups, while getObjectDesign gives a copy to work
 * on.
 */
#include "game/level/MasterGameDesign.h"

#include <fstream>
#include <iterator>

#include "game/level/MapLoader.h"
#include "qvframework/core/QvData.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/XmlDom.h"

MasterGameDesign& MasterGameDesign::instance() {
  static MasterGameDesign design;
  return design;
}

QvDictionary* MasterGameDesign::getDesign(const QvString* id) const {
  // A missing id, or an entry that is not a dictionary, ends as null through the cast.
  return designs && id ? dynamic_cast<QvDictionary*>(designs->objectForKey(id)) : nullptr;
}

QvDictionary* MasterGameDesign::getObjectDesign(const QvString* id) const {
  const QvDictionary* design = getDesign(id);
  return design ? QvDictionary::createWithDictionary(design) : nullptr;
}

void MasterGameDesign::setObjectDesign(const QvDictionary* dictionary, const QvString* id) {
  if (dictionary) setDesign(id, QvDictionary::createWithDictionary(dictionary));
}

void MasterGameDesign::setDesign(const QvString* id, QvDictionary* design) {
  // The table is made on the first store and kept from then on; clear empties it without dropping
  // it.
  if (!designs) designs = (new QvDictionary())->initWithCapacity(16);
  designs->setObjectForKey(design, QvString::createWithString(id));
}

void MasterGameDesign::indexDocument(XMLNode* root) {
  // Clearing comes before the root check, so a null or childless root leaves no designs at all.
  clear();
  if (!root || !root->getChildren()) return;
  for (XMLNode* layer : *root->getChildren()) {
    if (!layer->getChildren()) continue;
    for (XMLNode* node : *layer->getChildren()) {
      QvDictionary* attributes = node->getAttributes();
      if (!attributes || !node->name) continue;
      // Written into the node's own attributes, which setDesign then stores as they are, so the
      // shape type travels with the design.
      attributes->setObjectForKey(QvString::createWithString(node->name), U"shapeType"_qs);
      const QvString* id = node->getAttribute(U"id"_qs);
      if (id && id->length() > 0) setDesign(id, attributes);
    }
  }
}

bool MasterGameDesign::loadFromFolder(const std::string& mapsFolder) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    std::ifstream file(mapsFolder + "/" + kDocumentName, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    XMLDocument* document = XMLDocument::create();
    // Indexing waits for a successful parse, because indexDocument begins by wiping the old
    // designs.
    if (file && !text.empty() && document->parseBytes(text.data(), text.size())) {
      indexDocument(document->root);
      return true;
    }
  }
  return false;
}

bool MasterGameDesign::loadThrough(QvMapLoader& loader) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    QvData* data = loader.getMapData(QvString::createWithStdString(kDocumentName));
    XMLDocument* document = XMLDocument::create();
    if (data && document->parseData(data)) {
      indexDocument(document->root);
      return true;
    }
  }
  return false;
}

void MasterGameDesign::clear() {
  if (designs) designs->removeAllObjects();
}
