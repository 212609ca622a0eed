// The sibling game's announcement walked through the running game: from the debug screen's list
// the player meets the confirmation, the contact choice and the share invitation in order, leaves
// an e-mail address that is kept in the preferences, shares, and leaves the final popup by its
// store button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/road/RoadFixture.h"
#include "tests/road/TraceList.h"
#include "tests/support/GoldenImage.h"

namespace {

using namespace Road;

TEST_F(RoadTest, ThePromotionLeadsFromTheAnnouncementThroughTheContactToTheShareInvitation) {
  const RoadRun road = walk("promo-popups.txt", {"--debug-screen", "--dump-prefs"});
  ASSERT_EQ(road.exitCode, 0) << road.errors << lastLines(road, 20);
  EXPECT_EQ(TraceList::firstMissing(road.lines, {"popup shown PromoConfirmPopup", "popup shown PromoNotifyMePopup",
                                                 "popup closed PromoConfirmPopup button 0", "popup shown PromoSharePopup",
                                                 "popup closed PromoNotifyMePopup button 0", "popup closed PromoSharePopup button 0",
                                                 "popup shown PromoFinalPopup", "popup closed PromoFinalPopup button 0"}),
            "")
      << road.errors;
  // The e-mail's alert was answered, the sheet shared the release text and was sent, and the final
  // popup's store button, with no store id, opened no store page.
  EXPECT_NE(road.errors.find("answered \"a@b.com\""), std::string::npos) << road.errors;
  EXPECT_NE(road.errors.find("share \"It is out now, come and see!\""), std::string::npos) << road.errors;
  EXPECT_NE(road.errors.find("alert \"Share\" answered with button 1"), std::string::npos) << road.errors;
  EXPECT_EQ(road.errors.find("store product sheet"), std::string::npos) << road.errors;
  EXPECT_EQ(dumped(road, "PREFS_PROMO_NOTIFY_EMAIL"), "string \"a@b.com\"");
  EXPECT_EQ(dumped(road, "PREFS_PROMO_FINAL_POPUP_SHOWN_TIMES"), "int32 3");
  for (const char* shot : {"road_promo_confirm.png", "road_promo_share.png"}) {
    EXPECT_TRUE(matchesGoldenPng(this->shot(shot), KREL2_ROAD_GOLDEN_DIR, shot));
  }
}

}  // namespace
