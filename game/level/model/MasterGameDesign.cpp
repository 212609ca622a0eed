/*
 * Loads the design document and answers lookups in it by id. reload asks a map loader for the
 * document, the loader calls back into xmlLoaderFinished before it returns, and indexDocument
 * fills one dictionary from the nodes. Lookups hand out either the stored dictionary or a copy,
 * and designWith lays a node's attributes over such a copy. retryCount and indexed carry the
 * outcome from the callback back to reload, which therefore resets both before it starts a load.
 */
#include "game/level/model/MasterGameDesign.h"

#include "qvframework/core/QvData.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/XmlDom.h"

namespace {

// The files of one folder.
class FolderLocation : public QvMapLoader::Location {
 public:
  explicit FolderLocation(std::string folder) : folder(std::move(folder)) { init(); }
  void setFolder(QvString*) override {}
  bool isLocal() override { return true; }
  QvData* getAllMapsList() override { return file("allmaps.xml"); }
  QvData* getSortedList() override { return file("sortedlist.xml"); }
  QvData* getMapData(QvString* name) override { return name ? file(name->toStdString()) : nullptr; }

 private:
  QvData* file(const std::string& name) {
    QvData* data = QvData::createWithContentsOfFile(QvString::createWithStdString(folder + "/" + name));
    return data && data->length() > 0 ? data : nullptr;
  }
  std::string folder;
};

}  // namespace

MasterGameDesign& MasterGameDesign::instance() {
  static MasterGameDesign design;
  return design;
}

// The report arrives while the constructor is still running, which works because the field
// initialisers have already run. Nothing reached from here may call instance(), whose static is
// still being built.
MasterGameDesign::MasterGameDesign() { reload(); }

QvMapLoader& MasterGameDesign::documentLoader() {
  if (!loader) loader = (new QvMapLoader())->initWithFolder(U"krel2"_qs, this);
  return *loader;
}

QvDictionary* MasterGameDesign::getDesign(const QvString* id) const {
  return designs && id ? dynamic_cast<QvDictionary*>(designs->objectForKey(id)) : nullptr;
}

QvDictionary* MasterGameDesign::getObjectDesign(const QvString* id) const {
  const QvDictionary* design = getDesign(id);
  return design ? QvDictionary::createWithDictionary(design) : nullptr;
}

QvDictionary* MasterGameDesign::designWith(const QvString* id, const QvDictionary* attributes) const {
  QvDictionary* design = getObjectDesign(id);
  if (!design) design = QvDictionary::create();
  // The attributes win: with a length of 100 in the design and 150 on the node the result holds
  // 150, while keys the node lacks keep the design's values.
  if (attributes) design->addEntriesFromDictionary(attributes);
  return design;
}

void MasterGameDesign::setObjectDesign(const QvDictionary* dictionary, const QvString* id) {
  if (dictionary) setDesign(id, QvDictionary::createWithDictionary(dictionary));
}

void MasterGameDesign::setDesign(const QvString* id, QvDictionary* design) {
  if (!designs) designs = (new QvDictionary())->initWithCapacity(16);
  designs->setObjectForKey(design, QvString::createWithString(id));
}

void MasterGameDesign::indexDocument(XMLNode* root) {
  clear();
  if (!root || !root->getChildren()) return;
  for (XMLNode* layer : *root->getChildren()) {
    if (!layer->getChildren()) continue;
    for (XMLNode* node : *layer->getChildren()) {
      QvDictionary* attributes = node->getAttributes();
      if (!attributes || !node->name) continue;
      attributes->setObjectForKey(QvString::createWithString(node->name), U"shapeType"_qs);
      const QvString* id = node->getAttribute(U"id"_qs);
      // The node's own dictionary is kept, so it outlives the parsed tree; a later node with the
      // same id replaces an earlier one.
      if (id && id->length() > 0) setDesign(id, attributes);
    }
  }
}

void MasterGameDesign::clear() {
  if (designs) designs->removeAllObjects();
}

bool MasterGameDesign::reload() {
  retryCount = 0;
  indexed = false;
  // The loader reports before it returns; a failed read asks for the one retry from there.
  documentLoader().loadMapByName(QvString::createWithStdString(kDocumentName));
  return indexed;
}

void MasterGameDesign::xmlLoaderFinished(XMLNode* root, QvString*, bool success) {
  if (root && success) {
    indexDocument(root);
    indexed = true;
    return;
  }
  // Counted up before the nested load: a second failure is reported from inside that call, finds 1
  // and stops. The designs are untouched by then, since only indexDocument clears them here.
  if (retryCount++ == 0) documentLoader().loadMapByName(QvString::createWithStdString(kDocumentName));
}

void MasterGameDesign::setDocumentLocation(QvMapLoader::Location* location) { documentLoader().setLocation(location); }

bool MasterGameDesign::loadFromFolder(const std::string& mapsFolder) {
  auto* folder = new FolderLocation(mapsFolder);
  setDocumentLocation(folder);
  // Drops the reference from new; the loader's own keeps the folder alive for as long as it is the
  // location.
  folder->release();
  return reload();
}

bool MasterGameDesign::loadThrough(QvMapLoader& source) {
  // The location is shared, not copied, and setLocation passes it this loader's folder. A location
  // that keeps its folder, as the net one does, therefore changes folder for the source as well.
  setDocumentLocation(source.location);
  return reload();
}
