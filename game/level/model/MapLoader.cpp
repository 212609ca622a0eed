/*
 * Turns a map name, or a pack id and an index, into a parsed level tree handed to a delegate. The
 * name queries parse a list from the current location, loadMap resolves its index through them,
 * and loadMapByName records the name before parseMap reads the data and reports. Two locations
 * supply the bytes: one from the bundle, one from a server through a blocking request. Loading is
 * synchronous, so a delegate has had its report by the time loadMap or loadMapByName returns.
 */
#include "game/level/model/MapLoader.h"

#include "game/level/model/EditorServer.h"
#include "qvframework/core/QvData.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/XmlDom.h"
#include "qvframework/resources/ResourceMgr.h"
#include "qvframework/resources/XmlDomLoader.h"

namespace {

// The root of a parsed list, or null; the document is autoreleased with the tree.
XMLNode* parseList(QvData* data) {
  if (!data) return nullptr;
  XMLDocument* document = XMLDocument::create();
  return document->parseData(data) ? document->root : nullptr;
}

void appendShortNames(XMLNode* parent, QvArray<QvString>* names) {
  if (!parent || !parent->getChildren()) return;
  for (XMLNode* map : *parent->getChildren()) {
    // A child without a "short" is skipped, so an index into the names counts named maps, not
    // nodes.
    if (QvString* name = map->getAttribute(U"short"_qs)) names->addObject(name);
  }
}

}  // namespace

QvMapLoader* QvMapLoader::create(QvString* folder, XMLDomLoaderDelegate* delegate) {
  return qvAutorelease((new QvMapLoader())->initWithFolder(folder, delegate));
}

QvMapLoader* QvMapLoader::initWithFolder(QvString* newFolder, XMLDomLoaderDelegate* newDelegate) {
  QvObject::init();
  qvAssign(folder, newFolder);
  delegate = newDelegate;
  // Until a first load by name, a failed loadMap reports under this name.
  currentMapName = qvRetain(U"none"_qs);
  // Comes after the folder is assigned, because setLocation passes that folder on to the new
  // location.
  setLocation(QvFileMapLoader::create());
  return this;
}

void QvMapLoader::dealloc() {
  qvClear(currentMapName);
  qvClear(location);
  qvClear(folder);
  QvObject::dealloc();
}

void QvMapLoader::setLocation(Location* newLocation) {
  qvAssign(location, newLocation);
  if (location) location->setFolder(folder);
}

void QvMapLoader::parseMap(QvData* data) {
  // Missing data is reported as well, as a null root with false, so the delegate hears of the
  // failure.
  if (!data) {
    if (delegate) delegate->xmlLoaderFinished(nullptr, currentMapName, false);
    return;
  }
  XMLDocument* document = XMLDocument::create();
  // Retained so that the tree stays alive while the delegate walks it, whatever happens to the
  // autorelease pool meanwhile.
  document->retain();
  const bool parsed = document->parseData(data);
  if (delegate) delegate->xmlLoaderFinished(parsed ? document->root : nullptr, currentMapName, parsed);
  document->release();
}

void QvMapLoader::loadMapByName(QvString* name) {
  // Stored before the read, so a failed load also reports under the requested name and leaves it
  // as the current one.
  qvAssign(currentMapName, name);
  parseMap(location->getMapData(currentMapName));
}

void QvMapLoader::loadMap(int32_t packId, int32_t levelIndex) {
  // Recorded before the lookup, so even a failed load moves the position that loadNextMap counts
  // from.
  pack = packId;
  level = levelIndex;
  QvString* name = getMapName(packId, levelIndex);
  if (name) {
    loadMapByName(name);
  } else {
    parseMap(nullptr);
  }
}

QvArray<QvString>* QvMapLoader::getMapNamesOfPack(int32_t packId) {
  QvArray<QvString>* names = QvArray<QvString>::create();
  XMLNode* root = parseList(location->getSortedList());
  if (!root || !root->getChildren()) return names;
  for (XMLNode* packNode : *root->getChildren()) {
    const QvString* id = packNode->getAttribute(U"id"_qs);
    // A pack without an id counts as 0. The first match wins: a later pack with the same id is not
    // read.
    if ((id ? id->intValue() : 0) != packId) continue;
    appendShortNames(packNode, names);
    break;
  }
  return names;
}

QvArray<QvString>* QvMapLoader::getAllMapNames() {
  QvArray<QvString>* names = QvArray<QvString>::create();
  appendShortNames(parseList(location->getAllMapsList()), names);
  return names;
}

int32_t QvMapLoader::getPackCount() {
  XMLNode* root = parseList(location->getSortedList());
  if (!root || !root->getChildren()) return 0;
  int32_t packs = 0;
  for (XMLNode* packNode : *root->getChildren()) {
    const QvString* id = packNode->getAttribute(U"id"_qs);
    // Compared as text, so a pack without an id is counted and only the exact "100" is left out.
    if (!id || id->toStdString() != "100") ++packs;
  }
  return packs;
}

int32_t QvMapLoader::getMapCountOfPack(int32_t packId) { return getMapNamesOfPack(packId)->count(); }

QvString* QvMapLoader::getMapName(int32_t packId, int32_t levelIndex) {
  QvArray<QvString>* names = getMapNamesOfPack(packId);
  return levelIndex >= 0 && levelIndex < names->count() ? names->objectAtIndex(levelIndex) : nullptr;
}

void QvMapLoader::loadNextMap() {
  // Does nothing on the last map: in a pack of 10, level 9 meets 9 >= 9. An empty or unknown pack
  // has a count of 0 and stops here for any level from 0 up.
  if (level >= getMapCountOfPack(pack) - 1) return;
  loadMap(pack, level + 1);
}

// Goes by name, so a map opened with loadMapByName reloads too, and pack and level stay as they
// are.
void QvMapLoader::reloadCurrentMap() {
  // The copy keeps the name alive while loadMapByName lets the old one go.
  QvString* name = qvRetain(QvString::createWithString(currentMapName));
  loadMapByName(name);
  qvRelease(name);
}

namespace {

// A file of the bundle's maps folder; null when missing or empty.
QvData* bundleMapFile(const std::string& name) {
  QvData* data = loadDataFile(QvString::createWithStdString("maps/" + name));
  return data && data->length() > 0 ? data : nullptr;
}

}  // namespace

QvData* QvFileMapLoader::getAllMapsList() { return bundleMapFile("allmaps.xml"); }

QvData* QvFileMapLoader::getSortedList() { return bundleMapFile("sortedlist.xml"); }

QvData* QvFileMapLoader::getMapData(QvString* name) { return name ? bundleMapFile(name->toStdString()) : nullptr; }

void QvNetMapLoader::dealloc() {
  qvClear(received);
  qvClear(folder);
  QvObject::dealloc();
}

void QvNetMapLoader::setFolder(QvString* newFolder) { qvAssign(folder, newFolder); }

std::string QvNetMapLoader::editorUrl(const std::string& path) {
  const std::string server = EditorServer::baseUrl();
  return server.empty() ? std::string() : server + "/editor/" + path;
}

QvData* QvNetMapLoader::getAllMapsList() {
  return fetch("filelist.php?dir=" + (folder ? folder->toStdString() : "") + "/maps");
}

QvData* QvNetMapLoader::getSortedList() { return fetch((folder ? folder->toStdString() : "") + "/images/SortedList.xml"); }

QvData* QvNetMapLoader::getMapData(QvString* name) {
  if (!name) return nullptr;
  return fetch((folder ? folder->toStdString() : "") + "/maps/" + name->toStdString());
}

// The request blocks, so this runs before loadUrlWithBasicAuth returns in fetch, which then picks
// the data up from received.
void QvNetMapLoader::loaderFinished(QvData* data, QvString*, bool) { qvAssign(received, data); }

QvData* QvNetMapLoader::fetch(const std::string& path) {
  const std::string url = editorUrl(path);
  if (url.empty()) return nullptr;
  // Dropped first, so a request that reports nothing gives null and not the previous answer.
  qvClear(received);
  Loader* loader = Loader::create();
  loader->asynchronous = false;
  loader->timeout = timeoutSeconds;
  loader->delegate = this;
  loader->loadUrlWithBasicAuth(QvString::createWithStdString(url), QvString::createWithStdString(EditorServer::kUser),
                               QvString::createWithStdString(EditorServer::kPassword));
  // Detached, so the loader keeps no pointer to this object once the request is over.
  loader->delegate = nullptr;
  // Gives the caller a reference that outlasts the next fetch, which clears received.
  return qvAutorelease(qvRetain(received));
}
