// The map loader: look-ups through the map lists, the loads it reports to its delegate, the
// bundle's maps folder and the level-editor server (on the loopback interface).
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "game/level/model/EditorServer.h"
#include "game/level/model/MapLoader.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "qvframework/core/QvData.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/XmlDom.h"
#include "qvframework/resources/XmlDomLoader.h"
#include "tests/qvframework/resources/LocalHttpServer.h"
#include "tests/support/TestSupport.h"

namespace {

// A map source of texts in memory; absent names give null.
class MemoryLocation : public QvMapLoader::Location {
 public:
  void setFolder(QvString*) override {}
  bool isLocal() override { return true; }
  QvData* getAllMapsList() override { return file("allmaps.xml"); }
  QvData* getSortedList() override { return file("sortedlist.xml"); }
  QvData* getMapData(QvString* name) override {
    ++mapReads;
    return name ? file(name->toStdString()) : nullptr;
  }
  QvData* file(const std::string& name) {
    auto found = files.find(name);
    return found == files.end() ? nullptr : QvData::createWithStdString(found->second);
  }
  std::map<std::string, std::string> files;
  int mapReads = 0;
};

struct Report {
  std::string root;  // the root's "id", or "null"
  std::string name;
  bool success = false;
};

class Recorder : public XMLDomLoaderDelegate {
 public:
  void xmlLoaderFinished(XMLNode* root, QvString* name, bool success) override {
    const QvString* id = root ? root->getAttribute(U"id"_qs) : nullptr;
    reports.push_back({root ? (id ? id->toStdString() : "") : "null", name ? name->toStdString() : "", success});
  }
  std::vector<Report> reports;
};

const char* kSortedList = R"(<list>
  <pack id="1"><m short="a.xml"/><m short="b.xml"/><m short="c.xml"/></pack>
  <pack id="02"><m short="d.xml"/></pack>
  <pack id="0100"><m short="e.xml"/></pack>
  <pack id="100"><m short="p.xml"/></pack>
  <pack><m short="z.xml"/></pack>
</list>)";

std::vector<std::string> names(QvArray<QvString>* array) {
  std::vector<std::string> out;
  for (QvString* name : *array) out.push_back(name->toStdString());
  return out;
}

class MapLoaderTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    location = qvAutorelease(new MemoryLocation());
    location->files["sortedlist.xml"] = kSortedList;
    location->files["allmaps.xml"] = R"(<all><x short="a.xml"/><y short="d.xml" other="1"/><z/></all>)";
    for (const char* map : {"a", "b", "c", "d"}) {
      location->files[std::string(map) + ".xml"] = std::string("<map id=\"") + map + "\"/>";
    }
    location->files["broken.xml"] = "<map><layer></map>";
    loader = QvMapLoader::create(U"krel2"_qs, &recorder);
    loader->setLocation(location);
  }

  MemoryLocation* location = nullptr;
  Recorder recorder;
  QvMapLoader* loader = nullptr;
};

TEST_F(MapLoaderTest, PacksAreFoundByTheirIdAsAnInteger) {
  struct Case {
    int32_t pack;
    std::vector<std::string> maps;
  };
  const Case cases[] = {
      {1, {"a.xml", "b.xml", "c.xml"}},
      {2, {"d.xml"}},     // id "02"
      {100, {"e.xml"}},   // "0100" comes first and reads as 100
      {0, {"z.xml"}},     // a pack without id reads as 0
      {7, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(names(loader->getMapNamesOfPack(c.pack)), c.maps) << "pack " << c.pack;
    EXPECT_EQ(loader->getMapCountOfPack(c.pack), static_cast<int32_t>(c.maps.size())) << "pack " << c.pack;
  }
  // Only the text "100" is the picker's pack: "0100" and the pack without id count.
  EXPECT_EQ(loader->getPackCount(), 4);
  EXPECT_EQ(names(loader->getAllMapNames()), (std::vector<std::string>{"a.xml", "d.xml"}));
}

TEST_F(MapLoaderTest, MissingOrUnparsableListsGiveNothing) {
  for (const char* text : {"", "<list><pack id=\"1\">", "not xml at all"}) {
    if (*text) {
      location->files["sortedlist.xml"] = text;
      location->files["allmaps.xml"] = text;
    } else {
      location->files.erase("sortedlist.xml");
      location->files.erase("allmaps.xml");
    }
    EXPECT_EQ(loader->getMapNamesOfPack(1)->count(), 0) << text;
    EXPECT_EQ(loader->getPackCount(), 0) << text;
    EXPECT_EQ(loader->getAllMapNames()->count(), 0) << text;
    EXPECT_EQ(loader->getMapName(1, 0), nullptr) << text;
  }
}

TEST_F(MapLoaderTest, IndexesOutsideThePackHaveNoName) {
  EXPECT_EQ(loader->getMapName(1, 2)->toStdString(), "c.xml");
  EXPECT_EQ(loader->getMapName(1, 3), nullptr);
  EXPECT_EQ(loader->getMapName(1, -1), nullptr);
  EXPECT_EQ(loader->getMapName(9, 0), nullptr);
}

TEST_F(MapLoaderTest, LoadsReportTheRootAndTheCurrentName) {
  // Right after initialisation the name is "none", and reloading asks for a map of that name.
  EXPECT_EQ(loader->getCurrentMapName()->toStdString(), "none");
  loader->reloadCurrentMap();
  loader->loadMap(1, 1);
  loader->loadNextMap();
  loader->loadNextMap();  // on the last map of the pack: nothing
  loader->loadMapByName(U"broken.xml"_qs);
  loader->loadMapByName(U"missing.xml"_qs);
  loader->loadMap(1, 3);  // outside the pack: a failed load, the name stays
  const std::vector<Report> expected = {
      {"null", "none", false}, {"b", "b.xml", true},         {"c", "c.xml", true},
      {"null", "broken.xml", false}, {"null", "missing.xml", false}, {"null", "missing.xml", false},
  };
  ASSERT_EQ(recorder.reports.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(recorder.reports[i].root, expected[i].root) << i;
    EXPECT_EQ(recorder.reports[i].name, expected[i].name) << i;
    EXPECT_EQ(recorder.reports[i].success, expected[i].success) << i;
  }
}

TEST_F(MapLoaderTest, ANewSourceKeepsTheCurrentMapForTheNextReload) {
  loader->loadMap(1, 0);
  auto* other = qvAutorelease(new MemoryLocation());
  other->files["a.xml"] = "<map id=\"a from elsewhere\"/>";
  loader->setLocation(other);
  EXPECT_EQ(loader->getCurrentMapName()->toStdString(), "a.xml");
  loader->reloadCurrentMap();
  EXPECT_EQ(recorder.reports.back().root, "a from elsewhere");
}

TEST_F(MapLoaderTest, TheBundleSourceReadsTheMapsFolderAndTakesEmptyFilesForMissing) {
  TempDir bundle;
  std::filesystem::create_directories(bundle.file("maps"));
  ASSERT_TRUE(Platform::writeFileAtomically(bundle.file("maps/sortedlist.xml"), kSortedList));
  ASSERT_TRUE(Platform::writeFileAtomically(bundle.file("maps/b.xml"), "<map id=\"b\"/>"));
  ASSERT_TRUE(Platform::writeFileAtomically(bundle.file("maps/empty.xml"), ""));
  Platform::setBundleDirectory(bundle.path());
  QvMapLoader* fromBundle = QvMapLoader::create(U"krel2"_qs, &recorder);
  EXPECT_TRUE(fromBundle->isLocal());
  EXPECT_EQ(fromBundle->getMapCountOfPack(1), 3);
  EXPECT_EQ(fromBundle->getAllMapNames()->count(), 0);
  EXPECT_NE(fromBundle->getMapData(U"b.xml"_qs), nullptr);
  EXPECT_EQ(fromBundle->getMapData(U"empty.xml"_qs), nullptr);
  EXPECT_EQ(fromBundle->getMapData(U"nowhere.xml"_qs), nullptr);
  fromBundle->loadMap(1, 1);
  EXPECT_EQ(recorder.reports.back().root, "b");
  Platform::setBundleDirectory("");
}

// The editor server: every list and map a GET below "/editor/" with basic authorisation.
class NetMapLoaderTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    EditorServer::setBaseUrl(server.url(""));
  }
  void routes(LocalHttpServer& target) {
    target.server.Get(R"(/editor/.*)", [this](const httplib::Request& request, httplib::Response& response) {
      std::unique_lock<std::mutex> lock(mutex);
      requests.push_back(request.path + (request.has_param("dir") ? "?dir=" + request.get_param_value("dir") : ""));
      authorizations.push_back(request.get_header_value("Authorization"));
      if (request.path == "/editor/filelist.php") {
        response.set_content("<list><f short=\"a.xml\"/></list>", "text/xml");
      } else if (request.path == "/editor/krel2/images/SortedList.xml") {
        response.set_content(kSortedList, "text/xml");
      } else if (request.path == "/editor/krel2/maps/silent.xml") {
        released.wait_for(lock, std::chrono::seconds(10), [this] { return release; });
      } else if (request.path == "/editor/krel2/maps/a.xml") {
        response.set_content("<map id=\"a from the server\"/>", "text/xml");
      } else {
        response.status = 404;
        response.set_content("<error id=\"not found\"/>", "text/xml");
      }
    });
  }
  void TearDown() override {
    {
      std::lock_guard<std::mutex> lock(mutex);
      release = true;
    }
    released.notify_all();
    EditorServer::setBaseUrl("");
    EngineTest::TearDown();
  }

  std::mutex mutex;  // the server answers on its own thread
  std::condition_variable released;  // a silent answer waits for it
  bool release = false;
  std::vector<std::string> requests;
  std::vector<std::string> authorizations;
  LocalHttpServer server{[this](LocalHttpServer& target) { routes(target); }};
};

TEST_F(NetMapLoaderTest, FetchesListsAndMapsWithBasicAuthorisation) {
  Recorder recorder;
  QvMapLoader* loader = QvMapLoader::create(U"krel2"_qs, &recorder);
  loader->setLocation(QvNetMapLoader::create());
  EXPECT_FALSE(loader->isLocal());
  EXPECT_EQ(names(loader->getAllMapNames()), std::vector<std::string>{"a.xml"});
  EXPECT_EQ(loader->getPackCount(), 4);
  loader->loadMapByName(U"a.xml"_qs);
  // An error status is passed on as data and parsed like any answer.
  loader->loadMapByName(U"gone.xml"_qs);
  ASSERT_EQ(recorder.reports.size(), 2u);
  EXPECT_EQ(recorder.reports[0].root, "a from the server");
  EXPECT_EQ(recorder.reports[1].root, "not found");
  std::lock_guard<std::mutex> lock(mutex);
  EXPECT_EQ(requests, (std::vector<std::string>{"/editor/filelist.php?dir=krel2/maps", "/editor/krel2/images/SortedList.xml",
                                                "/editor/krel2/maps/a.xml", "/editor/krel2/maps/gone.xml"}));
  for (const std::string& authorization : authorizations) EXPECT_EQ(authorization, "Basic dXNlcjpCbHVlU3RvbmVz");
}

TEST_F(NetMapLoaderTest, WithoutAServerOrAnAnswerThereIsNoData) {
  QvNetMapLoader* source = QvNetMapLoader::create();
  source->setFolder(U"krel2"_qs);
  EditorServer::setBaseUrl("");
  EXPECT_EQ(source->getMapData(U"a.xml"_qs), nullptr);
  {
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_TRUE(requests.empty());
  }
  {
    LocalHttpServer closed;
    EditorServer::setBaseUrl(closed.url(""));
  }
  EXPECT_EQ(source->getSortedList(), nullptr);
}

// A server that takes the request and never answers holds the caller for the timeout only
// (15 s unless shortened), then there is no data.
TEST_F(NetMapLoaderTest, ASilentServerGivesNoDataAfterTheTimeout) {
  QvNetMapLoader* source = QvNetMapLoader::create();
  EXPECT_FLOAT_EQ(source->timeoutSeconds, 15.0f);
  source->setFolder(U"krel2"_qs);
  source->timeoutSeconds = 0.5f;
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(source->getMapData(U"silent.xml"_qs), nullptr);
  const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  EXPECT_GE(waited, 0.4);
  EXPECT_LT(waited, 8.0) << "the request gave up long before the server would have answered";
}

}  // namespace
