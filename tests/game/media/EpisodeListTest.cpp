// The episode list read from its XML: which entries make episodes, duplicates, titles by
// language, the lookups, and lists that must leave the previous one in place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/media/EpisodeList.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/UrlOpener.h"
#include "qvframework/gfx/Texture2D.h"
#include "tests/support/TestSupport.h"

namespace {

// Runs small XML lists through an EpisodeListManager and reads the result back by number, id and
// level. A test wraps its entries with listOf, hands the text to parse, then looks at the episode
// numbers in list order or at single episodes. Each test starts with a fresh manager from the
// fixture, and what one test does to its list carries over only within that test. The last two
// tests also change settings of the whole process (the bundle folder, the openable schemes and the
// log sink) and put them back at their end.
std::vector<int32_t> numbers(const EpisodeListManager& list) {
  std::vector<int32_t> out;
  for (const Episode& episode : list.getEpisodes()) out.push_back(episode.number);
  return out;
}

bool parse(EpisodeListManager& list, const std::string& text) { return list.parseBytes(text.data(), text.size()); }

// The hash value 9 is relied on by the tests: it is what a list keeps when a later, bad one fails
// before its own hash is read.
std::string listOf(const std::string& entries) {
  return "<root update=\"true\"><hash value=\"9\"/><list>" + entries + "</list></root>";
}

// A data folder of its own: a list that is read clears the caches folder's stale pictures.
class EpisodeListTest : public EngineTest {
 protected:
  EpisodeListManager list;
};

// An attribute may be empty but must be present: entry b has no image_id and is dropped, while the
// empty number of e reads as -1. The tag name does not matter, as the video entry shows. Entry d
// takes over the place of a, so the order is 1, 3, -1 and not 3, 1, -1.
TEST_F(EpisodeListTest, EntriesNeedTheirThreeAttributesAndLaterNumbersReplaceEarlierOnes) {
  ASSERT_TRUE(parse(list, listOf(R"(
      <episode id="a" number="1" url="u1" image_id="5"><text><en>One</en><de>Eins</de></text></episode>
      <episode id="b" number="2" url="u2"/>
      <video id="c" number="3" url="" image_id=""/>
      <episode id="d" number="1" url="u1b" image_id=""><text><fr>Un</fr></text></episode>
      <episode id="e" number="" url="u5" image_id=""/>)")));
  EXPECT_EQ(numbers(list), (std::vector<int32_t>{1, 3, -1}));
  const Episode* first = list.getEpisodeByNumber(1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->id, "d") << "the later entry of number 1";
  // An empty image_id reads as -1, and an episode without a picture counts as ready from the
  // start.
  EXPECT_EQ(first->imageId, -1);
  EXPECT_TRUE(first->isImageReady());
  EXPECT_FALSE(list.getEpisodeByNumber(3)->hasPageUrl());
  EXPECT_EQ(list.getEpisodeByNumber(2), nullptr) << "no image_id attribute";
  EXPECT_EQ(list.hash(), "9");
}

TEST_F(EpisodeListTest, TitlesFallBackToEnglishThenToNothing) {
  ASSERT_TRUE(parse(list, listOf(R"(
      <episode id="a" number="1" url="u" image_id=""><text><en>One</en><de>Eins</de></text></episode>
      <episode id="b" number="2" url="u" image_id=""><text><fr>Deux</fr></text></episode>)")));
  EXPECT_EQ(list.getEpisodeByNumber(1)->getText("de"), "Eins");
  EXPECT_EQ(list.getEpisodeByNumber(1)->getText("ja"), "One");
  // French is all this episode has, yet it is not offered in place of Japanese: English is the one
  // fallback.
  EXPECT_EQ(list.getEpisodeByNumber(2)->getText("ja"), "");
}

TEST_F(EpisodeListTest, LookupsByIdAndByLevel) {
  ASSERT_TRUE(parse(list, listOf(R"(
      <episode id="EP#1_KREL2_a" number="4" url="u" image_id=""/>
      <episode id="EP#10_KREL2" number="5" url="u" image_id=""/>
      <episode id="EP#1_KREL2_b" number="6" url="u" image_id=""/>)")));
  // The lookup gives the episode's number, 5, not its position in the list, which would be 1.
  EXPECT_EQ(list.indexOfEpisodeWithId("EP#10_KREL2"), 5);
  EXPECT_EQ(list.indexOfEpisodeWithId("EP#10"), -1) << "exact ids only";
  ASSERT_NE(list.getEpisodeForLevel(0), nullptr);
  EXPECT_EQ(list.getEpisodeForLevel(0)->number, 6) << "the last listed match";
  // Levels count from 0 and the ids from 1, so level 9 finds EP#10 and level 0 finds EP#1.
  EXPECT_EQ(list.getEpisodeForLevel(9)->number, 5);
  EXPECT_EQ(list.getEpisodeForLevel(1), nullptr);
}

// A bad list changes nothing but a hash read before the fault.
TEST_F(EpisodeListTest, BadListsLeaveThePreviousOne) {
  ASSERT_TRUE(parse(list, listOf(R"(<episode id="a" number="1" url="u" image_id=""/>)")));
  const struct {
    const char* name;
    std::string text;
    const char* hash;
  } cases[] = {
      {"not XML", "<root><list>", "9"},
      {"no hash", R"(<root><list><episode number="2" url="u" image_id=""/></list></root>)", "9"},
      {"hash without value", R"(<root><hash/><list><episode number="2" url="u" image_id=""/></list></root>)", "9"},
      {"no list", R"(<root><hash value="10"/></root>)", "10"},
      {"empty list", R"(<root><hash value="11"/><list/></root>)", "11"},
      {"empty text", "", "11"},
  };
  // The cases share one manager and their order matters: the hash becomes 10, then 11, and the
  // empty text at the end must still find 11.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(parse(list, c.text));
    EXPECT_EQ(numbers(list), (std::vector<int32_t>{1}));
    EXPECT_EQ(list.hash(), c.hash);
  }
}

// Our bundled list: three episodes with pictures and an address, one without an address, the
// teaser; the map's cartoon nodes name them by id.
TEST_F(EpisodeListTest, TheBundledListAndItsPictures) {
  Platform::setBundleDirectory(KREL2_BUNDLE_DIR);
  list.loadBundledList();
  EXPECT_EQ(numbers(list), (std::vector<int32_t>{1, 2, 3, 4, 100}));
  EXPECT_EQ(list.indexOfEpisodeWithId("episode_1"), 1);
  Episode* first = list.mutableEpisode(1);
  EXPECT_FALSE(first->isImageReady());
  Texture2D* picture = list.createPicture(first);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->width, 168);
  EXPECT_TRUE(first->isImageReady());
  // Work on a copy, so that the list's own episode keeps its picture id.
  Episode missing = *first;
  missing.imageId = 999;
  EXPECT_EQ(list.createPicture(&missing), nullptr) << "no such file";
  EXPECT_TRUE(missing.isImageReady()) << "settled all the same";
  Platform::setBundleDirectory("");
}

// The feed's page addresses reach the system only as web pages: mail, the store or any other
// application the device knows never opens from a feed entry.
TEST_F(EpisodeListTest, OnlyWebPagesOpen) {
  std::vector<std::string> opened;
  Platform::setLogSink([&](const std::string& line) { opened.push_back(line); });
  const auto schemes = Platform::openableSchemes();
  // The system is told to accept mail, store, file and script addresses too, so a refusal of those
  // must come from openPageUrl itself.
  Platform::setOpenableSchemes({"http", "https", "mailto", "appstore", "file", "javascript"});
  const struct {
    const char* url;
    bool opens;
  } cases[] = {
      {"https://videos.krel2.example/watch?v=a", true},
      {"HTTP://videos.krel2.example/page", true},
      {"mailto:someone@example.com", false},
      {"appstore://app?id=1", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"httpx://videos.krel2.example", false},
      {"", false},
  };
  for (const auto& c : cases) {
    opened.clear();
    Episode episode;
    episode.url = c.url;
    EXPECT_EQ(episode.openPageUrl(), c.opens) << c.url;
    // An opened page logs one line with the address unchanged, upper case included; a refused one
    // logs nothing.
    EXPECT_EQ(opened, c.opens ? std::vector<std::string>{"open " + std::string(c.url)} : std::vector<std::string>{})
        << c.url;
  }
  Platform::setOpenableSchemes(schemes);
  // The sink writes into a local vector, so it must be gone before the test returns.
  Platform::setLogSink({});
}

}  // namespace
