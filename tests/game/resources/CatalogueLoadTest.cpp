// Every image and glyph sheet of the generated bundle, loaded through the game's resource
// manager on each screen class: each must decode, and its quads must lie on its texture.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "game/resources/Krel2ResourceMgr.h"
#include "game/resources/ResourceCatalogue.h"
#include "platform/Paths.h"
#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/core/QvString.h"
#include "qvframework/gfx/Texture2D.h"
#include "qvframework/text/Font.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "tests/support/TestSupport.h"

namespace {

// A screen size and the resolution class that the manager has to pick for it.
struct Screen {
  int32_t width, height;
  int32_t expectedClass;
};

// gtest finds this by the argument's type and prints a parameter as 320x480 instead of as raw
// bytes.
void PrintTo(const Screen& s, std::ostream* out) { *out << s.width << "x" << s.height; }

// Checks each texture as it arrives, then unloads it so that a class's sheets are never all in
// memory at once.
class SheetChecker : public ResourceMgrDelegate {
 public:
  explicit SheetChecker(ResourceMgr& manager) : manager_(manager) {}

  // Problems are collected and not asserted, so one bad sheet does not keep the others from being
  // checked.
  void onResourceLoaded(int32_t id) override {
    // The loaded object itself: the game's manager hands out wrappers for the interface fonts.
    QvObject* loaded = manager_.ResourceMgr::getResource(id);
    // A font is checked through its atlas texture; anything else must itself be a Texture2D. A
    // null or an object of another type leaves texture null and is reported as having no pixels.
    auto* font = dynamic_cast<Font*>(loaded);
    auto* texture = font ? font->atlasTexture() : dynamic_cast<Texture2D*>(loaded);
    const ResourceVariant variant = manager_.chooseVariant(id, 0);
    const std::string name = variant.fileName ? variant.fileName->toStdString() : "?";
    if (!texture || !texture->pixels) {
      problem(id, name, "no pixels");
    } else {
      // Tolerance for the sums at the right and bottom edges: on a texture 1024 wide, a quad
      // ending at 1024.005 passes and one ending at 1024.02 does not. Left and top get no
      // tolerance.
      const float slack = 0.01f;
      for (int32_t q = 0; q < texture->quadsCount; ++q) {
        const QuadRect& r = texture->quadRects[static_cast<std::size_t>(q)];
        if (r.x < 0 || r.y < 0 || r.width <= 0 || r.height <= 0 || r.x + r.width > texture->contentWidth + slack ||
            r.y + r.height > texture->contentHeight + slack) {
          problem(id, name, "quad " + std::to_string(q) + " lies off the texture");
        }
      }
    }
    ++checked;
    // Comes last because the texture and its quads belong to the resource and are not to be read
    // after it is unloaded.
    manager_.unloadResource(id);
  }
  void onAllResourcesLoaded() override { finished = true; }

  void problem(int32_t id, const std::string& name, const std::string& what) {
    std::ostringstream line;
    line << "resource " << id << " (" << name << "): " << what;
    problems.push_back(line.str());
  }

  int32_t checked = 0;
  bool finished = false;
  std::vector<std::string> problems;

 private:
  ResourceMgr& manager_;
};

class CatalogueLoadTest : public EngineTest, public ::testing::WithParamInterface<Screen> {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The bundle directory is not tied to a manager object, so it is set before the test creates
    // one.
    Platform::setBundleDirectory(KREL2_BUNDLE_DIR);
  }
  void TearDown() override {
    Platform::setBundleDirectory("");
    EngineTest::TearDown();
  }
};

TEST_P(CatalogueLoadTest, EveryImageAndGlyphSheetLoads) {
  const Screen screen = GetParam();
  ScreenSizeMgr& sizes = ScreenSizeMgr::instance();
  // Both sizes are set before the manager is created, as its class is checked straight after init.
  sizes.setDesignSize(640, 960);
  sizes.setScreenSize(screen.width, screen.height);
  auto* manager = (new Krel2ResourceMgr())->init();
  EXPECT_EQ(manager->currentClass, screen.expectedClass);

  int32_t queued = 0;
  for (int32_t id = 0; id < RESOURCE_COUNT; ++id) {
    const ResourceVariant variant = manager->chooseVariant(id, 0);
    // Ids without a file on this screen and kinds other than images and font sheets are not
    // queued, so queued is the exact number of sheets the checker has to see.
    if (!variant.fileName || (variant.kind != RESOURCE_IMAGE && variant.kind != RESOURCE_FONT_IMAGE)) continue;
    manager->queueResource(id);
    ++queued;
  }
  SheetChecker checker(*manager);
  // The delegate must be in place before loading starts, because all checks run in its callbacks.
  manager->delegate = &checker;
  manager->loadQueuedResources(false);
  QvAutoreleasePool::drainAndRelease();

  EXPECT_GT(queued, 100);  // 133 in this catalogue
  EXPECT_TRUE(checker.finished);
  // A sheet with a problem is counted too, so a difference here means that a queued resource did
  // not reach the checker at all.
  EXPECT_EQ(checker.checked, queued);
  EXPECT_EQ(manager->withoutObjectCount, 0) << "resources that failed to load (named above on stderr)";
  for (const std::string& p : checker.problems) ADD_FAILURE() << p;
  std::printf("class %d: %d images and glyph sheets, %d failures\n", manager->currentClass, queued,
              static_cast<int32_t>(manager->withoutObjectCount + checker.problems.size()));
  // Gives up the reference from new above; the manager's counters have been read by now.
  manager->release();
}

INSTANTIATE_TEST_SUITE_P(EachScreenClass, CatalogueLoadTest,
                         ::testing::Values(Screen{320, 480, RESOLUTION_320_480}, Screen{640, 960, RESOLUTION_640_960},
                                           Screen{768, 1024, RESOLUTION_1024_768},
                                           Screen{1536, 2048, RESOLUTION_1536_2048}),
                         [](const ::testing::TestParamInfo<Screen>& info) {
                           // gtest needs a different name for each parameter, so two screens in
                           // the list must not share an expected class.
                           return "Class" + std::to_string(info.param.expectedClass);
                         });

}  // namespace
