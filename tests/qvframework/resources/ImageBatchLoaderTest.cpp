/*
 * Exercises thumbnail loading end to end: pictures are downloaded from a local server, shrunk for
 * the screen, handed to a delegate on a worker thread and written to a packed cache file, which a
 * later loader reads instead of downloading. Generated PNGs with known pixels let the results be
 * checked by arithmetic. The fixture counts requests, and its settle helper pumps the main thread
 * until the shared batch is idle and the loader is down to the test's own reference; a loader that
 * has been started is released after that. Two plain tests call shrinkForScreen directly, without
 * a server or a loader.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/FileSystem.h"
#include "qvframework/core/QvData.h"
#include "qvframework/core/QvString.h"
#include "qvframework/gfx/Texture2D.h"
#include "qvframework/gfx/TextureFileFormats.h"
#include "qvframework/resources/CachesPath.h"
#include "qvframework/resources/ImageBatchLoader.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "tests/qvframework/resources/LocalHttpServer.h"
#include "tests/support/TestSupport.h"

namespace {

// Red follows the column, green the row, so box means and the channel order can be checked.
std::string patternPng(int width, int height) {
  std::vector<uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
      // Both coordinates wrap at 256, so column 300 has red 44; blue and alpha are constant.
      p[0] = static_cast<uint8_t>(x & 0xFF);
      p[1] = static_cast<uint8_t>(y & 0xFF);
      p[2] = 200;
      p[3] = 255;
    }
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // With a null buffer libpng just reports the size needed; the second call encodes into a buffer
  // of that size, and the resize trims it to the bytes written. A row stride of 0 means tightly
  // packed rows.
  png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr);
  std::string out(size, '\0');
  png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr);
  out.resize(size);
  return out;
}

// A grey picture in 8 or 16 bits per sample, which only a full PNG decoder reads.
std::string greyPng(int width, int height, bool sixteenBits) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  // The linear format takes 16-bit samples and yields a 16-bit PNG; the grey format takes one byte
  // per pixel.
  image.format = sixteenBits ? PNG_FORMAT_LINEAR_Y : PNG_FORMAT_GRAY;
  // For 8 bits libpng reads the first half of this buffer as bytes: 96 x 64 pixels use 6144 of its
  // 12288 bytes. The grey values do not matter, as the test checks sizes alone.
  std::vector<uint16_t> samples(static_cast<std::size_t>(width) * height, 0x8000);  // wide enough for both
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&image, nullptr, &size, 0, samples.data(), 0, nullptr);
  std::string out(size, '\0');
  png_image_write_to_memory(&image, out.data(), &size, 0, samples.data(), 0, nullptr);
  out.resize(size);
  return out;
}

// Records the pictures it is given, from whichever thread.
struct Thumbnails : ImageBatchLoaderDelegate {
  void addButtonWithImage(Texture2D* image) override {
    // The call comes on a worker while the test thread polls count(), so both take the mutex.
    std::lock_guard<std::mutex> lock(mutex);
    sizes.emplace_back(image->width, image->height);
    // Sticky: a single call on the main thread keeps it true, whatever follows.
    onMainThread = onMainThread || std::this_thread::get_id() == mainThread;
  }
  std::size_t count() {
    std::lock_guard<std::mutex> lock(mutex);
    return sizes.size();
  }
  std::mutex mutex;
  std::vector<std::pair<int32_t, int32_t>> sizes;
  // Taken where the object is constructed, so a Thumbnails must be created on the main thread for
  // the comparison to mean anything.
  std::thread::id mainThread = std::this_thread::get_id();
  bool onMainThread = false;
};

// Gives the tests a server that counts picture requests and a screen 640 wide, on which the
// expected thumbnail sizes depend.
class ImageBatchLoaderTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ScreenSizeMgr::instance().setScreenSize(640, 960);
  }

  void routes(LocalHttpServer& target) {
    // The server's own warm-up request for / does not match this pattern, so it is not counted.
    target.server.Get(R"(/(\w+)\.png)", [this](const httplib::Request& request, httplib::Response& response) {
      ++requests;
      const std::string name = request.matches[1];
      if (name == "broken") {
        response.status = 500;
      } else if (name == "text") {
        response.set_content("not a picture", "text/plain");
      } else if (name == "grey8" || name == "grey16") {
        response.set_content(greyPng(96, 64, name == "grey16"), "image/png");
      } else {
        // Any other name gets the large pattern: at factor 2 its 960 x 541 pixels become 480 x
        // 270, and the odd last row falls away.
        response.set_content(patternPng(960, 541), "image/png");
      }
    });
  }

  ImageBatchLoader* newLoader(const char* file, const char* cacheName, ImageBatchLoaderDelegate* delegate) {
    // The test owns the reference that new gives and must release it. A delegate that is a local
    // of the test must outlive the work, so the batch has to settle before the test returns.
    auto* loader = new ImageBatchLoader();
    loader->initWithUrl(server.qurl(std::string("/") + file), QvString::createWithStdString(cacheName), delegate);
    return loader;
  }

  // Until the batch is idle and the workers have handed the loader back.
  bool settle(ImageBatchLoader* loader, const std::function<bool()>& also = [] { return true; }) {
    // A count of 1 means that just the test's reference is left. The extra condition is evaluated
    // last. The result is false after about five seconds, so callers must assert it.
    return pumpMainThreadUntil(
        [&] { return !ImageBatchLoader::sharedBatchLoader()->busy && loader->count == 1 && also(); });
  }

  std::string cacheFile(const char* name) { return cachesPathForName(QvString::createWithStdString(name))->toStdString(); }

  // Declared before the server, whose threads increment it: members are destroyed in reverse
  // order, so the server has stopped before the counter goes.
  std::atomic<int> requests{0};
  LocalHttpServer server{[this](LocalHttpServer& target) { routes(target); }};
};

TEST(ShrinkForScreenTest, FactorAndEvenSizes) {
  // The factors fit width x 1.5 / screen width, rounded and at least 1: 1280 x 1.5 / 640 = 3,
  // while 101 x 1.5 / 640 is about 0.24 and gives 1. Both sides are then divided with truncation
  // and lowered to an even number, so 11 / 3 = 3 becomes 2 and a 1 x 1 picture becomes empty.
  struct Case {
    int32_t width, height;
    float screenWidth;
    int32_t outWidth, outHeight;
  } cases[] = {
      {960, 541, 640, 480, 270},  // 2.25 rounds to 2
      {101, 75, 640, 100, 74},    // narrow pictures keep their size, made even
      {1280, 11, 640, 426, 2},    // factor 3
      {1, 1, 640, 0, 0},
      {10, 10, 0, 10, 10},        // no screen size yet: factor 1
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    std::vector<uint8_t> pixels(static_cast<std::size_t>(c.width) * c.height * 4, 9);
    const ShrunkImage out = shrinkForScreen(pixels.data(), c.width, c.height, c.screenWidth);
    EXPECT_EQ(out.width, c.outWidth);
    EXPECT_EQ(out.height, c.outHeight);
    EXPECT_EQ(out.rgba.size(), static_cast<std::size_t>(c.outWidth) * c.outHeight * 4);
  }
}

TEST(ShrinkForScreenTest, TruncatedBoxMeansInRgbaOrder) {
  // 4 x 4 pixels of B, G, R, A on a screen 3 wide: factor 2, two rows of two pixels.
  const uint8_t bgra[64] = {
      10, 0, 100, 255, 20, 0, 101, 255, 1, 1, 1, 0, 1, 1, 1, 0,   //
      30, 0, 102, 255, 41, 3, 103, 254, 2, 2, 2, 0, 2, 2, 2, 1,  //
  };
  const ShrunkImage out = shrinkForScreen(bgra, 4, 4, 3.0f);
  ASSERT_EQ(out.width, 2);
  ASSERT_EQ(out.height, 2);
  // First box: red 406 / 4 = 101.5 gives 101, green 3 / 4 gives 0, blue 101 / 4 gives 25, alpha
  // 1019 / 4 = 254.75 gives 254. Rounding to nearest would give 102, 1, 25, 255. The last two
  // pixels come from the array's unlisted bytes, which the language sets to zero.
  EXPECT_EQ(out.rgba, (std::vector<uint8_t>{101, 0, 25, 254, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(ImageBatchLoaderTest, DownloadsShrinksCachesThenServesFromTheCache) {
  Thumbnails first;
  ImageBatchLoader* loader = newLoader("episode.png", "thumb_7.raw", &first);
  // The name must have no file at the start, or nothing would be downloaded and the request count
  // at the end would be 0.
  EXPECT_FALSE(loader->isCacheValid());
  loader->provideImage();
  ASSERT_TRUE(settle(loader, [&] { return first.count() == 1; }));
  EXPECT_EQ(first.sizes[0], std::make_pair(480, 270));
  EXPECT_FALSE(first.onMainThread) << "pictures are handed over on a worker";
  loader->release();

  const auto file = Platform::readFile(cacheFile("thumb_7.raw"));
  ASSERT_TRUE(file.has_value());
  auto cached = PackedRaw::read(nullptr, reinterpret_cast<const uint8_t*>(file->data()), file->size());
  ASSERT_NE(cached, nullptr);
  EXPECT_EQ(cached->width, 480);
  EXPECT_EQ(cached->height, 270);
  EXPECT_EQ(cached->pixelFormat, 0);
  const uint8_t* pixel = &cached->pixels[(3 * 480 + 5) * 4];  // row 3, column 5: means of rows 6-7, columns 10-11
  // Red 10.5 and green 6.5 lose their halves; blue and alpha are the same all over the picture.
  EXPECT_EQ(std::vector<uint8_t>(pixel, pixel + 4), (std::vector<uint8_t>{10, 6, 200, 255}));

  // The next launch: the same picture comes from the cache, without a download.
  Thumbnails second;
  ImageBatchLoader* again = newLoader("episode.png", "thumb_7.raw", &second);
  EXPECT_TRUE(again->isCacheValid());
  again->provideImage();
  ASSERT_TRUE(settle(again, [&] { return second.count() == 1; }));
  EXPECT_EQ(second.sizes[0], std::make_pair(480, 270));
  // Still the one request of the first loader; a second download would make it 2.
  EXPECT_EQ(requests, 1);
  again->release();
}

TEST_F(ImageBatchLoaderTest, FailedAndUselessDownloadsGiveNoPicture) {
  struct Case {
    const char* file;
    int requests;
  } cases[] = {
      {"broken.png", ImageBatchLoader::kMaxDownloadAttempts},  // retried, but not for ever
      {"text.png", 1},                                         // not a PNG: nothing to show
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // The counter belongs to the whole test, so it is cleared before the next loader starts.
    requests = 0;
    Thumbnails thumbs;
    ImageBatchLoader* loader = newLoader(c.file, "thumb_bad.raw", &thumbs);
    loader->provideImage();
    // No picture will come, so the number of requests marks the end. The counter only grows here,
    // so one attempt too many would keep the condition false until the pump gives up.
    ASSERT_TRUE(settle(loader, [&] { return requests == c.requests; }));
    EXPECT_EQ(thumbs.count(), 0u);
    EXPECT_FALSE(Platform::pathExists(cacheFile("thumb_bad.raw")));
    loader->release();
  }
  // The last case cleared the counter, so a late retry of broken.png arriving since then would
  // show up as a second request.
  EXPECT_EQ(requests, 1) << "nothing is requested after the last attempt";
}

TEST_F(ImageBatchLoaderTest, PicturesTheBundleReaderRefusesStillArrive) {
  for (const char* file : {"grey8.png", "grey16.png"}) {
    SCOPED_TRACE(file);
    Thumbnails thumbs;
    // A cache name for each file keeps the second picture from being served from the first one's
    // cache.
    ImageBatchLoader* loader = newLoader(file, (std::string("thumb_") + file).c_str(), &thumbs);
    loader->provideImage();
    ASSERT_TRUE(settle(loader, [&] { return thumbs.count() == 1; }));
    // 96 x 1.5 / 640 is about 0.2, which gives factor 1, and both sides are already even, so the
    // size is unchanged.
    EXPECT_EQ(thumbs.sizes[0], std::make_pair(96, 64));
    loader->release();
  }
}

// The cache keeps the picture's own colours; the texture is drawn with premultiplied alpha.
TEST_F(ImageBatchLoaderTest, TranslucentPicturesBecomePremultipliedTextures) {
  // Four pixels with alpha 128, 255, 0 and 1: partial, full, no and the least possible coverage.
  const std::vector<uint8_t> straight = {200, 100, 50, 128, 10, 20, 30, 255, 90, 80, 70, 0, 255, 255, 255, 1};
  QvData* file = encodePackedRawRGBA(straight.data(), 2, 2);
  ASSERT_TRUE(Platform::writeFileAtomically(cacheFile("thumb_glass.raw"),
                                            std::string(reinterpret_cast<const char*>(file->bytes()),
                                                        static_cast<std::size_t>(file->length()))));
  // provideImage is not called here, so the picture can come from nowhere but the file written
  // above.
  ImageBatchLoader* loader = newLoader("glass.png", "thumb_glass.raw", nullptr);
  Texture2D* texture = loader->createImageFromCache();
  ASSERT_NE(texture, nullptr);
  ASSERT_EQ(texture->width, 2);
  std::vector<uint8_t> expected;
  for (std::size_t i = 0; i < straight.size(); i += 4) {
    const int alpha = straight[i + 3];
    // Integer division truncates: 100 x 128 / 255 = 50.2 gives 50, and 255 x 1 / 255 gives 1.
    for (int c = 0; c < 3; ++c) expected.push_back(static_cast<uint8_t>(straight[i + c] * alpha / 255));
    expected.push_back(straight[i + 3]);
  }
  EXPECT_EQ(std::vector<uint8_t>(texture->pixels, texture->pixels + 16), expected);
  EXPECT_EQ(texture->pixels[0], 100);  // 200 at half coverage
  loader->release();
}

TEST_F(ImageBatchLoaderTest, OnlyWholeCacheFilesCount) {
  QvData* good = encodePackedRawRGBA(std::vector<uint8_t>(2 * 2 * 4, 7).data(), 2, 2);
  const std::string whole = good->toStdString();
  // The copies with one changed byte keep the full length, so checking the length alone would let
  // them through.
  std::string wrongMagic = whole;
  wrongMagic[0] = 0;
  std::string wrongUnpackedSize = whole;
  // 2 x 2 pixels unpack to 16 bytes; the 15 contradicts the width and height.
  wrongUnpackedSize[7] = 15;
  struct Case {
    const char* what;
    std::string bytes;
    bool valid;
  } cases[] = {
      {"whole", whole, true},
      {"one byte short", whole.substr(0, whole.size() - 1), false},
      {"one byte long", whole + "x", false},
      {"other magic", wrongMagic, false},
      {"unpacked size not width x height x 4", wrongUnpackedSize, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Platform::writeFileAtomically(cacheFile("thumb_1.raw"), c.bytes);
    ImageBatchLoader* loader = newLoader("episode.png", "thumb_1.raw", nullptr);
    EXPECT_EQ(loader->isCacheValid(), c.valid);
    loader->release();
  }
  Platform::removePath(cacheFile("thumb_1.raw"));
  ImageBatchLoader* missing = newLoader("episode.png", "thumb_1.raw", nullptr);
  EXPECT_FALSE(missing->isCacheValid());
  missing->release();

  // A short file is downloaded again.
  Platform::writeFileAtomically(cacheFile("thumb_1.raw"), whole.substr(0, whole.size() - 1));
  Thumbnails thumbs;
  ImageBatchLoader* loader = newLoader("episode.png", "thumb_1.raw", &thumbs);
  loader->provideImage();
  ASSERT_TRUE(settle(loader, [&] { return thumbs.count() == 1; }));
  // The loaders above were just asked whether the cache is valid, so this is the first download of
  // the test.
  EXPECT_EQ(requests, 1);
  loader->release();
}

// Keeps the pictures it is given, as a delegate that hands them to the main thread does, and
// notes at each picture the reference count of the one before.
struct KeptPictures : ImageBatchLoaderDelegate {
  void addButtonWithImage(Texture2D* image) override {
    std::lock_guard<std::mutex> lock(mutex);
    // Noted before the new picture is added, so two pictures leave one entry.
    if (!pictures.empty()) countOfPreviousAtNext.push_back(pictures.back()->count);
    // Adds the delegate's own reference to the worker's, which makes the count 2 until the main
    // thread drops the worker's.
    pictures.push_back(qvRetain(image));
  }
  std::size_t count() {
    std::lock_guard<std::mutex> lock(mutex);
    return pictures.size();
  }
  std::mutex mutex;
  std::vector<Texture2D*> pictures;
  std::vector<int32_t> countOfPreviousAtNext;
};

TEST_F(ImageBatchLoaderTest, WorkerLeavesTheCountOfAHandedOverPictureToTheMainThread) {
  // Counts are not atomic: once the delegate has a picture, the main thread may retain and
  // release it, so the worker must not release its own reference there any more.
  QvData* cached = encodePackedRawRGBA(std::vector<uint8_t>(2 * 2 * 4, 7).data(), 2, 2);
  KeptPictures kept;
  std::vector<ImageBatchLoader*> loaders;
  for (const char* name : {"thumb_a.raw", "thumb_b.raw"}) {
    Platform::writeFileAtomically(cacheFile(name), cached->toStdString());
    loaders.push_back(newLoader("episode.png", name, &kept));
  }
  // One worker runs both, in turn: the first task is over when the second picture arrives.
  for (ImageBatchLoader* loader : loaders) loader->provideImage();
  // The loop yields but does not pump: main-thread tasks run here could drop the worker's
  // reference early, and the count noted at the second picture would no longer show whether the
  // worker had kept its hands off.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (kept.count() < 2 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  ASSERT_EQ(kept.count(), 2u);
  EXPECT_EQ(kept.countOfPreviousAtNext, std::vector<int32_t>{2}) << "the worker's reference is the main thread's to drop";

  // settle pumps, so the worker's references are dropped now; the delegate's own remain, for the
  // next loop to check and release.
  for (ImageBatchLoader* loader : loaders) ASSERT_TRUE(settle(loader));
  for (Texture2D* picture : kept.pictures) {
    EXPECT_EQ(picture->count, 1);
    picture->release();
  }
  for (ImageBatchLoader* loader : loaders) loader->release();
}

TEST_F(ImageBatchLoaderTest, ClearedDelegateIsNotCalledButTheCacheIsWritten) {
  Thumbnails thumbs;
  ImageBatchLoader* loader = newLoader("episode.png", "thumb_9.raw", &thumbs);
  loader->provideImage();
  loader->setDelegate(nullptr);
  // With no delegate there is no picture to count, so the appearance of the cache file ends the
  // wait.
  ASSERT_TRUE(settle(loader, [&] { return Platform::pathExists(cacheFile("thumb_9.raw")); }));
  EXPECT_EQ(thumbs.count(), 0u);
  loader->release();
}

}  // namespace
