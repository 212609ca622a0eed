#pragma once

#include <cstdint>
#include <string>

#include "qvframework/core/QvArray.h"
#include "qvframework/core/QvObject.h"
#include "qvframework/resources/Loader.h"

class QvData;
class QvString;
class XMLDomLoaderDelegate;

// Finds level files (maps) by name, or by pack id and index through the map lists, reads them
// from a map source and hands the parsed root to its delegate. The lists: "allmaps.xml" (every
// child of the root a map, its "short" the map name) and "sortedlist.xml" (every child of the
// root a pack with a decimal "id", its children the pack's maps in play order, each with its
// "short"). Pack p of the world map is id p + 1; pack "100" belongs to the level picker.
// Nothing is cached: every query reads its list again.
class QvMapLoader : public QvObject {
 public:
  // A map source.
  class Location : public QvObject {
   public:
    virtual void setFolder(QvString* folder) = 0;
    virtual bool isLocal() = 0;
    // The data are autoreleased; null when missing.
    virtual QvData* getAllMapsList() = 0;
    virtual QvData* getSortedList() = 0;
    virtual QvData* getMapData(QvString* name) = 0;
  };

  static constexpr int32_t kPickerPack = 100;

  static QvMapLoader* create(QvString* folder, XMLDomLoaderDelegate* delegate);
  virtual QvMapLoader* initWithFolder(QvString* folder, XMLDomLoaderDelegate* delegate);
  void dealloc() override;

  // Parses the data and reports (root or null, current map name, parsed) to the delegate; the
  // tree is gone once the delegate returns.
  virtual void parseMap(QvData* data);
  virtual void loadMapByName(QvString* name);
  // Loads the map at the index of the pack; an index outside the pack (or an unknown pack)
  // reports a failed load (null root) under the current name instead of reading past the list.
  virtual void loadMap(int32_t packId, int32_t levelIndex);
  virtual QvArray<QvString>* getMapNamesOfPack(int32_t packId);
  virtual QvArray<QvString>* getAllMapNames();
  virtual QvString* getCurrentMapName() { return currentMapName; }
  // The packs other than the picker's "100".
  virtual int32_t getPackCount();
  virtual int32_t getMapCountOfPack(int32_t packId);
  // The name at the index of the pack, or null for an index outside it.
  virtual QvString* getMapName(int32_t packId, int32_t levelIndex);
  virtual void loadNextMap();
  virtual void reloadCurrentMap();

  QvData* getMapData(QvString* name) { return location->getMapData(name); }
  bool isLocal() { return location->isLocal(); }
  void setLocation(Location* newLocation);

  QvString* folder = nullptr;
  int32_t pack = 0;
  int32_t level = 0;
  QvString* currentMapName = nullptr;
  Location* location = nullptr;
  XMLDomLoaderDelegate* delegate = nullptr;  // not retained
};

// The bundle's "maps/" folder: the source of normal play.
class QvFileMapLoader : public QvMapLoader::Location {
 public:
  static QvFileMapLoader* create() { return qvAutorelease(static_cast<QvFileMapLoader*>((new QvFileMapLoader())->init())); }
  void setFolder(QvString*) override {}
  bool isLocal() override { return true; }
  QvData* getAllMapsList() override;
  QvData* getSortedList() override;
  QvData* getMapData(QvString* name) override;
};

// The level-editor server (a development source, off unless an address is configured; see
// EditorServer.h): the lists and maps of the folder, fetched with basic authorisation, each
// request blocking for at most 15 s. Without an address, or after a failed request, the data
// are null; an answer with an error status is passed on as it came.
class QvNetMapLoader : public QvMapLoader::Location, public LoaderDelegate {
 public:
  static constexpr float kTimeoutSeconds = 15.0f;
  // How long one request may block; tests shorten it.
  float timeoutSeconds = kTimeoutSeconds;

  static QvNetMapLoader* create() { return qvAutorelease(static_cast<QvNetMapLoader*>((new QvNetMapLoader())->init())); }
  void dealloc() override;
  void setFolder(QvString* newFolder) override;
  bool isLocal() override { return false; }
  QvData* getAllMapsList() override;
  QvData* getSortedList() override;
  QvData* getMapData(QvString* name) override;

  void loaderFinishedWithLoader(Loader*) override {}
  void loaderFinished(QvData* data, QvString* url, bool success) override;

  // The address of a path below the server's "/editor/", or empty without a server.
  static std::string editorUrl(const std::string& path);

 private:
  QvData* fetch(const std::string& path);

  QvData* received = nullptr;
  QvString* folder = nullptr;
};
