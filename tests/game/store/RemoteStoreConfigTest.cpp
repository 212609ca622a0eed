/*
 * Checks how store badges are read from a server configuration and looked up by product. Each test
 * applies small XML documents to its own configuration object and reads the badges back as short
 * text through the fixture. A new document replaces the whole list, while a null one leaves it
 * alone.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/store/ProductIds.h"
#include "game/store/RemoteStoreConfig.h"
#include "qvframework/core/QvString.h"
#include "tests/game/store/StoreModelSupport.h"

namespace {

class RemoteStoreConfigTest : public StoreModelTest {
 protected:
  // "style text" of the product's badge, "none" without one.
  std::string badgeOf(const std::string& shortKey) const {
    const RemoteStoreConfig::Entry* entry = config.findEntry(item(shortKey));
    return entry ? std::to_string(entry->style) + " " + entry->text : "none";
  }

  RemoteStoreConfig config;
};

// Where two items share a num, the first wins: hints2 shows HOT, not second. The index is not
// simply the key's digit less one, since hints5 answers to num 3.
TEST_F(RemoteStoreConfigTest, BadgesAreFoundByTheProductsGroupAndIndex) {
  config.apply(parse(
      "<response><parameters><store_config>"
      "<blue><hint><item num='1' style='2' text='HOT'/><item num='1' style='0' text='second'/>"
      "<item num='0' text='no style'/><item num='3' style='1' text='Best'/></hint>"
      "<balloon><item num='0' style='1' text='New'/></balloon></blue>"
      "<green><hat><item num='4' style='0' text='Top'/></hat><pack><item num='0' style='2' text='Set'/></pack></green>"
      "</store_config></parameters></response>"));
  struct Case {
    const char* product;
    const char* badge;
  };
  const Case cases[] = {
      {"hints2", "2 HOT"},   {"hints1", "none"}, {"hints5", "1 Best"}, {"bm1", "1 New"},     {"hat5", "0 Top"},
      {"itemset1", "2 Set"}, {"coins1", "none"}, {"bombs4", "none"},   {"hat6", "none"},
  };
  for (const Case& c : cases) EXPECT_EQ(badgeOf(c.product), c.badge) << c.product;
  EXPECT_EQ(config.findEntry(nullptr), nullptr);
  // The duplicate is stored although lookups never reach it: three hints, one balloon, one hat and
  // one pack make 6.
  EXPECT_EQ(config.entries().size(), 6u) << "the item without a style is left out";
}

TEST_F(RemoteStoreConfigTest, ANewConfigurationReplacesTheBadgesAndNoneKeepsThem) {
  config.apply(parse("<r><store_config><blue><bundle><item num='0' style='1' text='A'/></bundle></blue></store_config></r>"));
  EXPECT_EQ(badgeOf("pubundle1"), "1 A");
  config.apply(nullptr);
  EXPECT_EQ(badgeOf("pubundle1"), "1 A") << "a delivery without a document changes nothing";
  // The server callback replaces the list just as apply does, so the earlier bundle badge is gone
  // afterwards.
  config.onServerConfigReceived(parse("<r><store_config><green><candyskin><item num='2' style='0' text='B'/></candyskin></green>"
                                      "</store_config></r>"));
  EXPECT_EQ(badgeOf("pubundle1"), "none");
  EXPECT_EQ(badgeOf("candyskin3"), "0 B");
  config.apply(parse("<r><other/></r>"));
  EXPECT_TRUE(config.entries().empty()) << "a configuration without the section empties the list";
}

}  // namespace
