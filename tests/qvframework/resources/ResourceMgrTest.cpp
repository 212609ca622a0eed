// The resource manager on a small generated bundle: variant choice and scaling per resolution
// class, synchronous and background passes with their callbacks and progress, files that fail,
// kinds without objects, unloading and reloading, and managers destroyed during a pass.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/core/QvData.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvString.h"
#include "qvframework/gfx/Texture2D.h"
#include "qvframework/resources/ImagePrefetch.h"
#include "qvframework/resources/ResourceMgr.h"
#include "qvframework/text/Font.h"
#include "tests/qvframework/resources/TestBundle.h"
#include "tests/support/GLTestContext.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Clock = std::chrono::steady_clock;

// Records the callbacks, from whichever thread they come.
class RecordingDelegate : public ResourceMgrDelegate {
 public:
  void onResourceLoaded(int32_t id) override { add("loaded " + std::to_string(id)); }
  void onAllResourcesLoaded() override { add("all"); }

  std::vector<std::string> events() {
    std::lock_guard<std::mutex> lock(mutex_);
    return events_;
  }
  // Waits until an event equal to text arrives; false after the timeout.
  bool waitFor(const std::string& text, std::chrono::seconds timeout = std::chrono::seconds(20)) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] {
      for (const std::string& e : events_) {
        if (e == text) return true;
      }
      return false;
    });
  }

 protected:
  virtual void add(const std::string& event) {
    std::lock_guard<std::mutex> lock(mutex_);
    events_.push_back(event);
    changed_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> events_;
};

bool waitForLoaderThreads() {
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  while (ResourceMgr::runningLoaderThreads() > 0) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

class ResourceMgrTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    bundle = std::make_unique<TestBundle>();
    manager = newManager();
  }
  void TearDown() override {
    EXPECT_TRUE(waitForLoaderThreads());
    qvClear(manager);
    bundle.reset();
    EngineTest::TearDown();
  }

  // A manager on the test bundle for the phone's class, with the game's class scales.
  ResourceMgr* newManager() {
    auto* m = (new ResourceMgr())->init();
    m->setResourceTable(bundle->table(), TestBundle::kCount);
    m->scales[RESOLUTION_320_480] = 0.5f;
    m->scales[RESOLUTION_1536_2048] = 2.0f;
    setClass(m, RESOLUTION_640_960, {RESOLUTION_320_480});
    return m;
  }
  static void setClass(ResourceMgr* m, int32_t cls, std::vector<int32_t> fallbacks) {
    m->currentClass = cls;
    m->setFallbackClasses(fallbacks.data(), static_cast<int32_t>(fallbacks.size()));
  }
  Texture2D* texture(int32_t id) const { return dynamic_cast<Texture2D*>(manager->getResource(id)); }
  // Queues the ids (a -1-terminated copy) and loads them here, without GL uploads.
  void loadNow(std::vector<int32_t> ids) {
    ids.push_back(-1);
    manager->queueResources(ids.data());
    manager->loadQueuedResources(false);
  }

  // The loader thread's pass over five resources of every kind, told to the delegate.
  void startBackgroundPass(ResourceMgrDelegate& delegate) {
    const int32_t ids[] = {TestBundle::kAtlas, TestBundle::kPlain, TestBundle::kData, TestBundle::kGlyphs,
                           TestBundle::kPanel, -1};
    manager->clearQueue();
    manager->queueResources(ids);
    manager->delegate = &delegate;
    manager->startLoadingQueuedResources();
  }

  std::unique_ptr<TestBundle> bundle;
  ResourceMgr* manager = nullptr;
};

TEST_F(ResourceMgrTest, EachClassLoadsItsOwnFilesAtTheSameSizeInPoints) {
  struct Case {
    int32_t cls;
    std::vector<int32_t> fallbacks;
    const char* atlasFile;
    int32_t atlasPixelsWide;
    float plainPoints;  // the class-0 file is scaled by the current class
  };
  const Case cases[] = {
      {RESOLUTION_320_480, {RESOLUTION_640_960}, "atlas_320_480.png", 32, 32},
      {RESOLUTION_640_960, {RESOLUTION_320_480}, "atlas_640_960.png", 64, 16},
      {RESOLUTION_1024_768, {RESOLUTION_640_960, RESOLUTION_320_480}, "atlas_640_960.png", 64, 16},
      {RESOLUTION_1536_2048, {RESOLUTION_1024_768, RESOLUTION_640_960, RESOLUTION_320_480}, "atlas_1536_2048.png", 128, 8},
      {RESOLUTION_UNUSED_4, {}, "atlas_640_960.png", 64, 16},  // no match, no fallback: the first
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cls);
    setClass(manager, c.cls, c.fallbacks);
    EXPECT_EQ(manager->getResourceFileName(TestBundle::kAtlas)->toStdString(), c.atlasFile);
    EXPECT_EQ(manager->getResourceFileName(TestBundle::kAtlas, 0)->toStdString(), c.atlasFile);
    // An explicit class takes its own file whatever the current class.
    EXPECT_EQ(manager->getResourceFileName(TestBundle::kAtlas, RESOLUTION_320_480)->toStdString(), "atlas_320_480.png");
    ASSERT_NE(manager->loadResource(TestBundle::kAtlas, false), nullptr);
    ASSERT_NE(manager->loadResource(TestBundle::kPlain, false), nullptr);
    Texture2D* atlas = texture(TestBundle::kAtlas);
    EXPECT_EQ(atlas->width, c.atlasPixelsWide);
    EXPECT_EQ(atlas->contentWidth, 64);
    EXPECT_EQ(atlas->contentHeight, 32);
    EXPECT_EQ(atlas->resourceId, TestBundle::kAtlas);
    ASSERT_EQ(atlas->quadsCount, 2);
    EXPECT_EQ(atlas->quadRects[1].x, 32);
    EXPECT_EQ(atlas->quadRects[1].width, 32);
    EXPECT_EQ(atlas->quadRects[1].height, 32);
    EXPECT_EQ(atlas->quadOffsets[1].x, 50);
    EXPECT_EQ(atlas->quadOffsets[1].y, 20);
    EXPECT_EQ(atlas->frameWidth, 100);
    EXPECT_EQ(atlas->frameHeight, 60);
    EXPECT_EQ(texture(TestBundle::kPlain)->contentWidth, c.plainPoints);
    // Without offsets in its atlas the frame stays unknown.
    EXPECT_TRUE(std::isnan(texture(TestBundle::kPlain)->frameWidth));
  }
}

TEST_F(ResourceMgrTest, VariantsOfIdsOutsideTheTableAreNone) {
  EXPECT_EQ(manager->chooseVariant(TestBundle::kPlain, RESOLUTION_1536_2048).fileName->toStdString(), "plain.png");
  EXPECT_EQ(manager->chooseVariant(TestBundle::kAtlas, RESOLUTION_1536_2048).resolutionClass, RESOLUTION_1536_2048);
  for (int32_t id : {-1, static_cast<int32_t>(TestBundle::kCount), 377, 70000}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(manager->chooseVariant(id, 0).kind, ResourceMgr::kNoResource);
    EXPECT_EQ(manager->getResourceFileName(id), nullptr);
    EXPECT_EQ(manager->getResourceFileName(id, RESOLUTION_320_480), nullptr);
    EXPECT_EQ(manager->getFirstVariantFileName(id), nullptr);
    EXPECT_EQ(manager->loadResource(id, false), nullptr);
    EXPECT_FALSE(manager->hasResource(id));
  }
  EXPECT_EQ(manager->getFirstVariantFileName(TestBundle::kAtlas)->toStdString(), "atlas_640_960.png");
  EXPECT_EQ(manager->indexOfFileName(U"plain.png"_qs), TestBundle::kPlain);
  EXPECT_EQ(manager->indexOfFileName(U"atlas_320_480.png"_qs), -1);  // not a first variant
}

class PercentRecorder : public RecordingDelegate {
 public:
  explicit PercentRecorder(ResourceMgr*& m) : manager_(m) {}
  void onResourceLoaded(int32_t id) override {
    percents.push_back(manager_->getLoadingPercent());
    RecordingDelegate::onResourceLoaded(id);
  }
  std::vector<float> percents;

 private:
  ResourceMgr*& manager_;
};

TEST_F(ResourceMgrTest, SynchronousPassReportsEachResourceThenTheEnd) {
  EXPECT_EQ(manager->getLoadingPercent(), 100.0f);
  EXPECT_TRUE(manager->isLoadingFinished());
  PercentRecorder delegate(manager);
  const int32_t ids[] = {TestBundle::kAtlas, TestBundle::kGlyphs, TestBundle::kData, -1};
  manager->clearQueue();
  manager->queueResources(ids);
  manager->delegate = &delegate;
  EXPECT_TRUE(manager->isLoading());
  EXPECT_EQ(manager->getLoadingPercent(), 0.0f);
  manager->loadQueuedResources(false);
  EXPECT_THAT(delegate.events(), ElementsAre("loaded 0", "loaded 6", "loaded 4", "all"));
  EXPECT_THAT(delegate.percents, ElementsAre(33.333332f, 66.666664f, 100.0f));
  EXPECT_TRUE(manager->isLoadingFinished());
  EXPECT_EQ(manager->queue->count(), 3);  // the pass leaves the queue as it is

  // The glyph sheet's font: its characters, the kerning list and the spacing cut to whole points.
  auto* glyphs = dynamic_cast<Font*>(manager->getResource(TestBundle::kGlyphs));
  ASSERT_NE(glyphs, nullptr);
  ASSERT_NE(glyphs->atlasTexture(), nullptr);
  EXPECT_EQ(glyphs->atlasTexture()->quadsCount, 2);
  EXPECT_EQ(glyphs->atlasTexture()->resourceId, TestBundle::kGlyphs);
  EXPECT_EQ(glyphs->lineHeight, 16);
  EXPECT_EQ(glyphs->characterSpacing, 2);
  EXPECT_EQ(glyphs->lineSpacing, -3);
  EXPECT_EQ(glyphs->spaceWidth, 5);
  const char32_t pairs[] = {U'a', U'b', U'a'};
  EXPECT_EQ(glyphs->kerning(pairs, 0, 3), -2);  // the listed pair
  EXPECT_EQ(glyphs->kerning(pairs, 1, 3), 2);   // any other pair: the character spacing
  auto* data = dynamic_cast<QvData*>(manager->getResource(TestBundle::kData));
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->length(), 4);
}

// A missing element file and one that does not parse, each named once, in one line.
TEST_F(ResourceMgrTest, ElementFilesThatFailAreNamedOnce) {
  const std::string tree = Platform::joinPath(bundle->path(), "tree.pb");
  for (const bool present : {false, true}) {
    SCOPED_TRACE(present ? "does not parse" : "missing");
    qvClear(manager);
    manager = newManager();
    if (present) ASSERT_TRUE(Platform::writeFileAtomically(tree, std::string("\x0a\xff not an element")));
    else ASSERT_TRUE(Platform::removePath(tree));
    testing::internal::CaptureStderr();
    loadNow({TestBundle::kElement});
    manager->clearQueue();
    loadNow({TestBundle::kElement});
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(errors, "krel2: resource 7 could not be loaded from tree.pb\n");
    EXPECT_FALSE(manager->hasResource(TestBundle::kElement));
  }
}

TEST_F(ResourceMgrTest, FilesThatFailSettleTheQueueAndAreNamedOnce) {
  RecordingDelegate delegate;
  manager->delegate = &delegate;
  testing::internal::CaptureStderr();
  loadNow({TestBundle::kMissing, TestBundle::kAtlas, TestBundle::kCorrupt, TestBundle::kAbsent, 377, -7});
  const std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_THAT(delegate.events(), ElementsAre("loaded 0", "all"));
  EXPECT_TRUE(manager->isLoadingFinished());
  EXPECT_EQ(manager->getLoadingPercent(), 100.0f);
  EXPECT_EQ(manager->loadedCount, 1);
  EXPECT_EQ(manager->withoutObjectCount, 5);
  EXPECT_THAT(errors, HasSubstr("resource 2 could not be loaded from missing_640_960.png"));
  EXPECT_THAT(errors, HasSubstr("resource 3 could not be loaded from corrupt.png"));
  EXPECT_THAT(errors, HasSubstr("resource 8 has no file in this build"));
  EXPECT_THAT(errors, HasSubstr("resource 377 does not exist"));
  EXPECT_THAT(errors, HasSubstr("resource -7 does not exist"));
  for (int32_t id : {2, 3, 8}) EXPECT_FALSE(manager->hasResource(id)) << id;

  // A second pass over the same failures says nothing more.
  manager->clearQueue();
  testing::internal::CaptureStderr();
  loadNow({TestBundle::kMissing, TestBundle::kCorrupt});
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(manager->isLoadingFinished());
}

QvObject* soundFromFile(const QvString* path, int32_t id) {
  return QvString::createWithStdString(path->toStdString() + "#" + std::to_string(id));
}

TEST_F(ResourceMgrTest, KindsWithoutObjectsSettleQuietlyUntilTheirMakerExists) {
  RecordingDelegate delegate;
  manager->delegate = &delegate;
  testing::internal::CaptureStderr();
  loadNow({TestBundle::kSound});
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_THAT(delegate.events(), ElementsAre("all"));
  EXPECT_TRUE(manager->isLoadingFinished());

  // With a sound maker installed the sound resource loads through it.
  manager->soundFactory = &soundFromFile;
  manager->clearQueue();
  loadNow({TestBundle::kSound});
  EXPECT_EQ(manager->loadedCount, 1);
  auto* sound = dynamic_cast<QvString*>(manager->getResource(TestBundle::kSound));
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(sound->toStdString(), bundle->path() + "/click.caf#5");
}

TEST_F(ResourceMgrTest, StringTablesLoadAndServeTheirEntries) {
  const int32_t play = TestBundle::kStrings << 16;
  EXPECT_EQ(manager->getString(play), nullptr);  // not loaded: nothing, and nothing loads
  loadNow({TestBundle::kStrings});
  EXPECT_EQ(manager->loadedCount, 1);
  ASSERT_NE(manager->getString(play), nullptr);
  EXPECT_EQ(manager->getString(play)->toStdString(), "Play");
  EXPECT_EQ(manager->getString(play | 1)->toStdString(), "Map");
  EXPECT_EQ(manager->getString(play | 2), nullptr);
  // An id that is not a string table answers nothing either.
  EXPECT_EQ(manager->getString((TestBundle::kStrings + 100) << 16), nullptr);
}

TEST_F(ResourceMgrTest, KerningListsBecomeDictionariesOfCompletePairs) {
  struct Case {
    const char* list;  // null: no list
    int32_t pairs;     // -1: no dictionary
  };
  const Case cases[] = {{"AV,-3,To,2", 2}, {"AV", 0}, {"AV,-3,To", 1}, {"", -1}, {nullptr, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list ? c.list : "null");
    QvDictionary* kerning = ResourceMgr::createKerningDictionary(c.list ? QvString::createWithCString(c.list, -1) : nullptr);
    if (c.pairs < 0) {
      EXPECT_EQ(kerning, nullptr);
      continue;
    }
    ASSERT_NE(kerning, nullptr);
    EXPECT_EQ(kerning->count(), c.pairs);
  }
  QvDictionary* kerning = ResourceMgr::createKerningDictionary(U"AV,-3,To,2"_qs);
  EXPECT_EQ(kerning->objectForKeyAs<QvString>(U"AV"_qs)->toStdString(), "-3");
  EXPECT_EQ(kerning->objectForKeyAs<QvString>(U"To"_qs)->toStdString(), "2");
}

// Notes the order in which ids are unloaded.
class UnloadLog : public ResourceMgr {
 public:
  void unloadResource(int32_t id) override {
    unloaded.push_back(id);
    ResourceMgr::unloadResource(id);
  }
  std::vector<int32_t> unloaded;
};

TEST_F(ResourceMgrTest, QueueingSkipsLoadedIdsAndUnloadingRunsBackwards) {
  auto* log = new UnloadLog();
  log->init();
  log->setResourceTable(bundle->table(), TestBundle::kCount);
  ASSERT_NE(log->loadResource(TestBundle::kAtlas, false), nullptr);
  const int32_t ids[] = {TestBundle::kAtlas, TestBundle::kPlain, TestBundle::kData, -1};
  log->queueResources(ids);
  EXPECT_EQ(log->queuedCount, 2);
  log->loadQueuedResources(false);
  log->unloadResources(ids);
  EXPECT_THAT(log->unloaded, ElementsAre(TestBundle::kData, TestBundle::kPlain, TestBundle::kAtlas));
  for (int32_t id : {0, 1, 4}) EXPECT_FALSE(log->hasResource(id)) << id;
  log->release();
}

TEST_F(ResourceMgrTest, UnloadedResourcesGoAndLoadAgain) {
  const int32_t before = Texture2D::liveTextureCount();
  loadNow({TestBundle::kAtlas, TestBundle::kPlain});
  QvAutoreleasePool::drainAndRelease();
  Texture2D* first = texture(TestBundle::kAtlas);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->count, 1);  // only the manager holds it
  EXPECT_EQ(manager->indexOfResource(first), TestBundle::kAtlas);
  EXPECT_EQ(Texture2D::liveTextureCount(), before + 2);

  manager->unloadResource(TestBundle::kAtlas);
  EXPECT_FALSE(manager->hasResource(TestBundle::kAtlas));
  EXPECT_EQ(manager->getResource(TestBundle::kAtlas), nullptr);
  EXPECT_TRUE(manager->hasResource(TestBundle::kPlain));  // the others keep their places
  EXPECT_EQ(Texture2D::liveTextureCount(), before + 1);

  manager->clearQueue();
  loadNow({TestBundle::kAtlas, TestBundle::kPlain});
  QvAutoreleasePool::drainAndRelease();
  EXPECT_EQ(manager->queuedCount, 1);
  ASSERT_NE(texture(TestBundle::kAtlas), nullptr);
  EXPECT_EQ(texture(TestBundle::kAtlas)->quadsCount, 2);
  EXPECT_EQ(Texture2D::liveTextureCount(), before + 2);

  // Unloading the queue drops what it loaded and empties it; the counters stay.
  manager->unloadQueuedResources();
  EXPECT_FALSE(manager->hasResource(TestBundle::kAtlas));
  EXPECT_TRUE(manager->hasResource(TestBundle::kPlain));
  EXPECT_EQ(manager->queue->count(), 0);
  EXPECT_EQ(manager->queuedCount, 1);
  EXPECT_EQ(manager->loadedCount, 1);
}

TEST_F(ResourceMgrTest, ClearingTheQueueForgetsTheDelegate) {
  RecordingDelegate delegate;
  manager->delegate = &delegate;
  manager->queueResource(TestBundle::kPlain);
  manager->clearQueue();
  EXPECT_EQ(manager->delegate, nullptr);
  EXPECT_EQ(manager->queuedCount, 0);
  manager->queueResource(TestBundle::kPlain);
  manager->loadQueuedResources(false);
  manager->startLoadingQueuedResources();
  ASSERT_TRUE(waitForLoaderThreads());
  EXPECT_TRUE(delegate.events().empty());
}

// Holds the loader thread in its first callback until the main thread has run some frames.
class GatedDelegate : public RecordingDelegate {
 public:
  void onResourceLoaded(int32_t id) override {
    RecordingDelegate::onResourceLoaded(id);
    std::unique_lock<std::mutex> lock(gateMutex);
    gateChanged.wait_for(lock, std::chrono::seconds(20), [this] { return framesRun >= 3; });
  }
  void frameRan() {
    std::lock_guard<std::mutex> lock(gateMutex);
    ++framesRun;
    gateChanged.notify_all();
  }

  std::mutex gateMutex;
  std::condition_variable gateChanged;
  int32_t framesRun = 0;
};

TEST_F(ResourceMgrTest, BackgroundPassLoadsWhileFramesRun) {
  GatedDelegate delegate;
  startBackgroundPass(delegate);

  // The frame loop of a loading screen: it only polls the progress.
  std::vector<float> percents;
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  while (!(manager->isLoadingFinished() && delegate.waitFor("all", std::chrono::seconds(0))) && Clock::now() < deadline) {
    percents.push_back(manager->getLoadingPercent());
    delegate.frameRan();
    QvAutoreleasePool::drainAndRelease();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(waitForLoaderThreads());
  EXPECT_THAT(delegate.events(), ElementsAre("loaded 0", "loaded 1", "loaded 4", "loaded 6", "loaded 10", "all"));
  EXPECT_GE(delegate.framesRun, 3);
  EXPECT_GE(percents.size(), 3u);
  for (std::size_t i = 1; i < percents.size(); ++i) EXPECT_LE(percents[i - 1], percents[i]);
  EXPECT_EQ(manager->getLoadingPercent(), 100.0f);

  // Decoded on the loader thread, uploaded on the main thread at the first draw.
  Texture2D* atlas = texture(TestBundle::kAtlas);
  ASSERT_NE(atlas, nullptr);
  EXPECT_FALSE(atlas->hasName());
  EXPECT_NE(atlas->pixels, nullptr);
  EXPECT_EQ(atlas->count, 1);
}

// The images of a background pass are decoded by helper threads ahead of the loader thread;
// the textures, the files that fail and the callbacks are those of a pass on the calling thread.
TEST_F(ResourceMgrTest, BackgroundPassMakesTheTexturesOfASynchronousPass) {
  const std::vector<int32_t> ids = {TestBundle::kAtlas, TestBundle::kCorrupt, TestBundle::kPlain, TestBundle::kMissing,
                                    TestBundle::kGlyphs, TestBundle::kPanel, TestBundle::kPlain};
  RecordingDelegate delegate;
  manager->clearQueue();
  for (const int32_t id : ids) manager->queueResource(id);
  manager->delegate = &delegate;
  manager->startLoadingQueuedResources();
  ASSERT_TRUE(delegate.waitFor("all"));
  ASSERT_TRUE(waitForLoaderThreads());
  EXPECT_THAT(delegate.events(), ElementsAre("loaded 0", "loaded 1", "loaded 6", "loaded 10", "loaded 1", "all"));

  ResourceMgr* here = newManager();
  for (const int32_t id : ids) here->queueResource(id);
  here->loadQueuedResources(false);
  const auto textureOf = [](ResourceMgr* m, int32_t id) {
    if (auto* font = dynamic_cast<Font*>(m->getResource(id))) return font->atlasTexture();
    return dynamic_cast<Texture2D*>(m->getResource(id));
  };
  for (const int32_t id : ids) {
    SCOPED_TRACE(id);
    Texture2D* background = textureOf(manager, id);
    Texture2D* expected = textureOf(here, id);
    ASSERT_EQ(background != nullptr, expected != nullptr);
    if (!expected) continue;
    EXPECT_EQ(background->width, expected->width);
    EXPECT_EQ(background->height, expected->height);
    EXPECT_EQ(background->pixelFormat, expected->pixelFormat);
    EXPECT_EQ(background->quadsCount, expected->quadsCount);
    ASSERT_EQ(background->pixelDataSize, expected->pixelDataSize);
    ASSERT_NE(background->pixels, nullptr);
    EXPECT_EQ(std::memcmp(background->pixels, expected->pixels, static_cast<std::size_t>(expected->pixelDataSize)), 0);
  }
  EXPECT_FALSE(manager->hasResource(TestBundle::kCorrupt));
  EXPECT_FALSE(manager->hasResource(TestBundle::kMissing));
  qvClear(here);
}

// Each file is taken once: decoded when a helper reached it first, else nothing (the taker then
// decodes it itself); files not given, missing or broken give nothing, and helpers still decoding
// when the prefetch goes are waited for.
TEST_F(ResourceMgrTest, PrefetchedImagesAreTakenOnce) {
  const std::string dir = Platform::bundleDirectory() + "/";
  {
    ImagePrefetch prefetch({dir + "plain.png", dir + "corrupt.png", dir + "missing.png", dir + "plain.png"}, 2);
    for (int32_t i = 0; i < 2; ++i) {
      if (auto plain = prefetch.take(dir + "plain.png")) {
        EXPECT_EQ(plain->width, 16);
        EXPECT_EQ(plain->height, 16);
        EXPECT_EQ(plain->rawFormat, -1);
      }
    }
    EXPECT_FALSE(prefetch.take(dir + "plain.png"));  // given twice, taken twice
    EXPECT_FALSE(prefetch.take(dir + "corrupt.png"));
    EXPECT_FALSE(prefetch.take(dir + "missing.png"));
    EXPECT_FALSE(prefetch.take(dir + "panel.png"));
  }
  {
    // Without helpers nothing is decoded ahead: the taker decodes every file itself.
    ImagePrefetch prefetch({dir + "plain.png"}, 0);
    EXPECT_FALSE(prefetch.take(dir + "plain.png"));
  }
  // Gone before anything is taken: the helpers stop after their file.
  const ImagePrefetch gone(std::vector<std::string>(200, dir + "panel.png"), ImagePrefetch::helperCount());
}

// A loading screen's frames around a background pass: its wait ends with the pass, not at its
// timeout, and only then do the queued textures (a font's atlas among them) upload, one a call.
TEST_F(ResourceMgrTest, WaitsEndWithThePassAndTexturesThenUploadOneACall) {
  GLTestContext gl;
  if (!gl.valid()) GTEST_SKIP() << "no GL context";
  GatedDelegate delegate;
  startBackgroundPass(delegate);

  // The loader is held in its first callback: nothing has loaded, nothing uploads.
  ASSERT_TRUE(delegate.waitFor("loaded 0"));
  EXPECT_FALSE(manager->waitUntilLoaded(1));
  EXPECT_FALSE(manager->uploadNextQueuedTexture());
  for (int32_t frame = 0; frame < 3; ++frame) delegate.frameRan();
  const auto start = Clock::now();
  EXPECT_TRUE(manager->waitUntilLoaded(60000));
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(30));
  ASSERT_TRUE(waitForLoaderThreads());

  auto* font = dynamic_cast<Font*>(manager->getResource(TestBundle::kGlyphs));
  ASSERT_NE(font, nullptr);
  const std::vector<Texture2D*> textures = {texture(TestBundle::kAtlas), texture(TestBundle::kPlain),
                                            font->atlasTexture(), texture(TestBundle::kPanel)};
  const auto named = [&] {
    std::size_t n = 0;
    for (Texture2D* t : textures) n += t && t->hasName() ? 1 : 0;
    return n;
  };
  ASSERT_EQ(named(), 0u);
  for (std::size_t uploaded = 1; uploaded <= textures.size(); ++uploaded) {
    EXPECT_TRUE(manager->uploadNextQueuedTexture());
    EXPECT_EQ(named(), uploaded);
  }
  EXPECT_FALSE(manager->uploadNextQueuedTexture());
  for (Texture2D* t : textures) EXPECT_EQ(t->pixels, nullptr);

  // A new queue starts from its own first texture.
  manager->unloadResource(TestBundle::kPlain);
  const int32_t again[] = {TestBundle::kPlain, -1};
  manager->clearQueue();
  manager->queueResources(again);
  manager->startLoadingQueuedResources();
  EXPECT_TRUE(manager->waitUntilLoaded(60000));
  EXPECT_TRUE(manager->uploadNextQueuedTexture());
  EXPECT_TRUE(texture(TestBundle::kPlain)->hasName());
}

// Notes whether any callback arrives after the manager was released. The first callback holds
// the loader thread until the main thread is about to release the manager.
class LateCallbackDetector : public RecordingDelegate {
 public:
  std::atomic<bool> releasing{false};
  std::atomic<bool> released{false};
  std::atomic<int32_t> lateCallbacks{0};

  void onResourceLoaded(int32_t id) override {
    RecordingDelegate::onResourceLoaded(id);
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (!releasing && Clock::now() < deadline) std::this_thread::yield();
  }

 protected:
  void add(const std::string& event) override {
    if (released) ++lateCallbacks;
    RecordingDelegate::add(event);
  }
};

TEST_F(ResourceMgrTest, DestroyingTheManagerStopsItsPassAndLaterManagersStillLoad) {
  constexpr int32_t kQueued = 2000;
  LateCallbackDetector delegate;
  manager->clearQueue();
  for (int32_t i = 0; i < kQueued; ++i) manager->queueResource(TestBundle::kPlain);
  manager->delegate = &delegate;
  manager->startLoadingQueuedResources();
  ASSERT_TRUE(delegate.waitFor("loaded 1"));
  // Waits for the resource being loaded, then stops the pass.
  delegate.releasing = true;
  qvClear(manager);
  delegate.released = true;
  ASSERT_TRUE(waitForLoaderThreads());
  EXPECT_EQ(delegate.lateCallbacks, 0);
  const std::vector<std::string> events = delegate.events();
  EXPECT_LT(events.size(), static_cast<std::size_t>(kQueued));
  for (const std::string& e : events) EXPECT_NE(e, "all");

  // A new manager loads in the background as the first did.
  RecordingDelegate second;
  manager = newManager();
  manager->queueResource(TestBundle::kAtlas);
  manager->delegate = &second;
  manager->startLoadingQueuedResources();
  ASSERT_TRUE(second.waitFor("all"));
  EXPECT_THAT(second.events(), ElementsAre("loaded 0", "all"));
}

// Holds the loader thread in its callback until the next pass has been set up (or a short
// while, when setting it up has to wait for this pass).
class HeldLastCallback : public RecordingDelegate {
 public:
  void onResourceLoaded(int32_t id) override {
    RecordingDelegate::onResourceLoaded(id);
    std::unique_lock<std::mutex> lock(gateMutex);
    gateChanged.wait_for(lock, std::chrono::milliseconds(100), [this] { return nextPassStarted; });
  }
  void nextPassStart() {
    std::lock_guard<std::mutex> lock(gateMutex);
    nextPassStarted = true;
    gateChanged.notify_all();
  }

  std::mutex gateMutex;
  std::condition_variable gateChanged;
  bool nextPassStarted = false;
};

TEST_F(ResourceMgrTest, PassThatEndsAfterTheNextBeganDoesNotReportToTheNextDelegate) {
  // The loading screen sees its pass finished as soon as the last resource counts, and the next
  // screen queues and starts its own pass while the first thread is still winding down.
  HeldLastCallback first;
  manager->clearQueue();
  manager->queueResource(TestBundle::kPlain);
  manager->delegate = &first;
  manager->startLoadingQueuedResources();
  ASSERT_TRUE(first.waitFor("loaded 1"));
  EXPECT_TRUE(manager->isLoadingFinished());

  RecordingDelegate second;
  manager->clearQueue();
  manager->queueResource(TestBundle::kAtlas);
  manager->delegate = &second;
  manager->startLoadingQueuedResources();
  first.nextPassStart();
  ASSERT_TRUE(waitForLoaderThreads());
  EXPECT_THAT(second.events(), ElementsAre("loaded 0", "all"));
  for (const std::string& e : first.events()) EXPECT_NE(e, "loaded 0");
}

// Releases its manager from inside the first callback, on the loader thread.
class ReleasingDelegate : public RecordingDelegate {
 public:
  ResourceMgr* owned = nullptr;
  void onResourceLoaded(int32_t id) override {
    RecordingDelegate::onResourceLoaded(id);
    qvClear(owned);
  }
};

TEST_F(ResourceMgrTest, ManagerReleasedByItsOwnCallbackEndsThePassAtOnce) {
  ReleasingDelegate delegate;
  std::swap(delegate.owned, manager);
  for (int32_t id : {TestBundle::kPlain, TestBundle::kAtlas, TestBundle::kGlyphs}) delegate.owned->queueResource(id);
  delegate.owned->delegate = &delegate;
  delegate.owned->startLoadingQueuedResources();
  ASSERT_TRUE(waitForLoaderThreads());
  EXPECT_THAT(delegate.events(), ElementsAre("loaded 1"));
}

}  // namespace
