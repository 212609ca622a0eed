// The main menu's more-games list on the bundle's art: one entry per banner whose picture is here,
// lightest first, framed in turn by the banner's place in the whole list; the caps only over a
// list taller than its area; a tap opens only web and store links; the sparkles go on rising
// after their first rise. Golden of a list with caps.
// Regenerate the goldens with KREL2_UPDATE_GOLDEN=1 (tests/support/GoldenImage.h).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game/ads/Banner.h"
#include "game/ads/BannerSystem.h"
#include "game/ads/MoreGamesElement.h"
#include "game/ads/MoreGamesScrollableContainer.h"
#include "platform/Paths.h"
#include "qvframework/core/QvRandom.h"
#include "qvframework/core/RoadTrace.h"
#include "qvframework/core/XmlDom.h"
#include "qvframework/ui/Button.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/Timeline.h"
#include "tests/game/ads/BannerPictures.h"
#include "tests/game/menus/BannerGLFixture.h"
#include "tests/game/menus/PopupTapping.h"
#include "tests/support/GoldenImage.h"

namespace {

using namespace PopupTapping;

struct Entry {
  bool picture = true;
  int32_t weight = 1;
  std::string url = "https://example.org/game";
};

class MoreGamesListGLTest : public BannerGLFixture<640, 960> {
 protected:
  void SetUp() override {
    BannerGLFixture::SetUp();
    watcher = RoadTrace::watch([this](const std::string& line) {
      if (line.rfind("banner link", 0) == 0) links.push_back(line);
    });
    if (parent) parent->setSize(640, 960);
  }
  void TearDown() override {
    RoadTrace::unwatch(watcher);
    BannerGLFixture::TearDown();
  }
  std::vector<int32_t> moreResources() const override { return {MoreGamesElement::kAtlas}; }
  // The system's banners: ids from 1 in the configuration's order.
  void configure(const std::vector<Entry>& entries) {
    std::string text = "<feeder>";
    for (size_t i = 0; i < entries.size(); ++i) {
      const std::string number = std::to_string(i + 1);
      std::filesystem::remove(Platform::cachesDirectory() + "/bannerimage_" + number);
      if (entries[i].picture) writeBannerPicture(static_cast<int32_t>(i + 1), drawAdCreativePng("list-" + number, 300, 180));
      text += "<banner id='" + number + "' type='more_games' location='main_menu' weight='" +
              std::to_string(entries[i].weight) + "' image_id='" + number + "'><url>" + entries[i].url +
              "</url><text><en>Another sweet game number " + number + "</en></text></banner>";
    }
    text += "</feeder>";
    QvRef<XMLDocument> document(XMLDocument::create());
    ASSERT_TRUE(document->parseBytes(text.data(), text.size()));
    system.applyConfig(document->root);
  }
  MoreGamesElement* show() {
    QvF::Random::seed(5);  // the sparkles' draws, the same in every run
    MoreGamesElement* list = MoreGamesElement::create()->initWithSystem(&system, outer);
    list->setAnchors(BaseElement::TOP | BaseElement::HCENTER, BaseElement::TOP | BaseElement::HCENTER);
    list->y += 120;
    parent->addChild(list);
    return list;
  }
  // The entries' buttons, top to bottom.
  static std::vector<Button*> entries(MoreGamesElement* list) {
    std::vector<Button*> found;
    for (int32_t i = 0; i < list->getColumn()->childrenCount(); ++i) {
      if (auto* button = dynamic_cast<Button*>(list->getColumn()->getChild(i))) found.push_back(button);
    }
    return found;
  }
  // The frame quad of an entry: the last picture of its picture slot.
  static int32_t frameQuad(Button* entry) {
    BaseElement* slot = nullptr;
    BaseElement* card = entry->getChild(0);
    for (int32_t i = 0; i < card->childrenCount(); ++i) {
      if (card->getChild(i)->childrenCount() > 0) slot = card->getChild(i);
    }
    if (!slot) return -1;
    auto* frame = dynamic_cast<Image*>(slot->getChild(slot->childrenCount() - 1));
    return frame ? frame->quad : -1;
  }

  MoreGamesBannerSystem system{kBannerMainMenu};
  BaseElement* outer = nullptr;
  int32_t watcher = 0;
  std::vector<std::string> links;
};

TEST_F(MoreGamesListGLTest, EntriesForBannersWithPicturesLightestFirstFramedByTheirPlace) {
  KREL2_REQUIRE_GL(gl);
  // Weights reorder the list to ids 5, 1, 2, 3, 4, 6; id 2 has no picture.
  configure({{true, 2}, {false, 3}, {true, 4}, {true, 5}, {true, 1}, {true, 9}});
  MoreGamesElement* list = show();
  const std::vector<Button*> shown = entries(list);
  std::vector<int32_t> ids, frames;
  for (Button* entry : shown) {
    ids.push_back(entry->buttonID);
    frames.push_back(frameQuad(entry));
  }
  EXPECT_EQ(ids, (std::vector<int32_t>{5, 1, 3, 4, 6}));
  // Places 0, 1, 3, 4, 5 of the whole list: the missing picture's place is not reused.
  EXPECT_EQ(frames, (std::vector<int32_t>{10, 11, 10, 11, 12}));
  ASSERT_GT(list->getColumn()->height, list->getList()->height) << "five entries overflow the area";
  EXPECT_EQ(list->childrenCount(), 5) << "the list and four caps";
  run(parent, 60);
  frame();
  EXPECT_TRUE(matchesGolden(gl, {0, 0, 640, 960}, KREL2_GAME_GOLDEN_DIR, "more_games_list.png"));
}

TEST_F(MoreGamesListGLTest, ShortOrEmptyListsHaveNoCaps) {
  KREL2_REQUIRE_GL(gl);
  const struct {
    std::vector<Entry> entries;
    size_t shown;
  } cases[] = {{{}, 0}, {{{false}}, 0}, {{{true}, {false}}, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entries.size());
    configure(c.entries);
    MoreGamesElement* list = show();
    EXPECT_EQ(entries(list).size(), c.shown);
    EXPECT_EQ(list->childrenCount(), 1) << "the list alone";
    parent->removeChild(list);
  }
  EXPECT_EQ(MoreGamesElement::create()->initWithSystem(nullptr, nullptr)->getColumn()->childrenCount(), 3)
      << "without a system only the spacers";
}

TEST_F(MoreGamesListGLTest, ATapOpensOnlyWebAndStoreLinks) {
  KREL2_REQUIRE_GL(gl);
  const struct {
    std::string url;
    std::string trace;
  } cases[] = {{"https://example.org/game", "banner link opened more games list https://example.org/game"},
               {"lk:app:1234", "banner link opened more games list lk:app:1234"},
               {"file:///etc/passwd", "banner link refused more games list file:///etc/passwd"},
               {"javascript:alert(1)", "banner link refused more games list javascript:alert(1)"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    configure({{true, 1, c.url}});
    MoreGamesElement* list = show();
    run(parent, 5);
    frame();  // places the entry where the finger finds it
    links.clear();
    ASSERT_EQ(entries(list).size(), 1u);
    tapAtItsCentre(parent, entries(list)[0]);
    run(parent, 30);  // the list hands the held touch-up over
    EXPECT_EQ(links, std::vector<std::string>{c.trace});
    EXPECT_EQ(list->getPressedBannerId(), 1);
    parent->removeChild(list);
  }
}

TEST_F(MoreGamesListGLTest, SparklesRiseAgainAfterTheirFirstRise) {
  KREL2_REQUIRE_GL(gl);
  configure({{true}});
  MoreGamesElement* list = show();
  ASSERT_EQ(entries(list).size(), 1u);
  std::vector<BaseElement*> movers;
  const std::function<void(BaseElement*)> collect = [&](BaseElement* e) {
    if (e->timelinesCount() == MoreGamesElement::kSparkleTimelines && e->childrenCount() == 1 &&
        e->getChild(0)->timelinesCount() == MoreGamesElement::kSparkleTimelines) {
      movers.push_back(e);
    }
    for (int32_t i = 0; i < e->childrenCount(); ++i) collect(e->getChild(i));
  };
  collect(entries(list)[0]->getChild(0));
  ASSERT_EQ(movers.size(), static_cast<size_t>(MoreGamesElement::kSparkles));
  // The longest rise lasts (69 + 30) * 1.3 / 100 s: after three seconds every sparkle has begun again.
  run(parent, 3 * 64);
  for (BaseElement* mover : movers) {
    EXPECT_EQ(mover->activeTimelinesCount(), 1) << "still rising";
    EXPECT_EQ(mover->getChild(0)->activeTimelinesCount(), 1) << "still fading";
  }
}

}  // namespace
