// Every element file of the bundle through the game's resource manager: it builds at every
// screen class, holds every part that code looks up, and has the timelines the game plays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/resources/ResourceIds.h"
#include "qvframework/core/QvString.h"
#include "qvframework/visual/BaseElement.h"
#include "qvframework/visual/Timeline.h"
#include "game/resources/GameResourcesOnBundle.h"
#include "tests/support/TestSupport.h"
#include "tools/catalogue/CatalogueData.h"

namespace {

// Fixture that opens the bundle afresh for each test and reads the catalogue data next to it. The
// catalogue says which ids and part names to expect, and the manager builds the real trees, so
// each test compares the two sides through tree().
class ElementFilesOnBundleTest : public EngineTest {
 protected:
  void SetUp() override {
    // The base fixture goes up first and comes down last, so the manager is created and destroyed
    // while the engine set-up is in place.
    EngineTest::SetUp();
    resources = std::make_unique<GameResourcesOnBundle>(KREL2_BUNDLE_DIR);
    std::string error;
    // A fatal failure inside SetUp makes googletest skip the test body, so no test runs on
    // half-read data. The loader's own error text goes into the message.
    ASSERT_TRUE(Catalogue::loadCatalogueData(KREL2_CATALOGUE_DATA_DIR, &data, &error)) << error;
  }
  void TearDown() override {
    // Released by hand because the member would otherwise live until the fixture object is
    // destroyed, which is after the base TearDown has run.
    resources.reset();
    EngineTest::TearDown();
  }
  // Ids of the resources that must build as element trees, in catalogue order.
  std::vector<int32_t> elementIds() const {
    std::vector<int32_t> ids;
    for (const Catalogue::Resource& r : data.resources) {
      // Entries flagged absent are left out, so the count of 100 expected below covers only the
      // present ones. Kind 7 marks the resources that tree() expects to cast to BaseElement.
      if (!r.absent && r.kind == 7) ids.push_back(r.id);
    }
    return ids;
  }
  // Returns the root of an element file, loading it on first use. The result is null both when
  // nothing was loaded and when the resource is not a BaseElement, so one null check covers both
  // failures. The pointer is not retained here; do not keep it across an unload of the same id.
  BaseElement* tree(int32_t id) {
    // A tree that is already loaded is handed back as it is. A caller that changes the screen
    // class has to unload first, or it gets the tree built for the earlier class.
    if (!resources->manager->hasResource(id)) resources->load({id});
    return dynamic_cast<BaseElement*>(resources->manager->getResource(id));
  }

  // Made anew in each SetUp, so trees loaded by one test, or a screen class written into its
  // manager, do not reach the next test.
  std::unique_ptr<GameResourcesOnBundle> resources;
  Catalogue::CatalogueData data;
};

TEST_F(ElementFilesOnBundleTest, EveryFileBuildsAtEveryScreenClass) {
  const std::vector<int32_t> ids = elementIds();
  // Guards the loop below against passing on an empty or shortened list. The number has to change
  // whenever an element file is added to the catalogue or taken out.
  EXPECT_EQ(ids.size(), 100u);
  for (int32_t cls : {RESOLUTION_320_480, RESOLUTION_640_960, RESOLUTION_1536_2048}) {
    // Written straight into the manager, so one instance serves all three passes and the screen
    // size need not change.
    resources->manager->currentClass = cls;
    for (int32_t id : ids) {
      // Without this the second and third pass would find the tree of the first class still loaded
      // and build nothing. In the first pass it runs on ids that have not been loaded yet.
      resources->manager->unloadResource(id);
      // A non-fatal check, so one run reports each file and class that fails instead of stopping
      // at the first.
      EXPECT_NE(tree(id), nullptr) << "element file " << id << " at class " << cls;
    }
  }
}

TEST_F(ElementFilesOnBundleTest, EveryPartThatCodeLooksUpIsThere) {
  for (const Catalogue::PartNameList& list : data.partNameLists) {
    // One list of names can serve several files, and then each of those files must hold all of its
    // names.
    for (int id : list.elementIds) {
      BaseElement* root = tree(id);
      // Fatal, because the root is dereferenced in the inner loop. A file that does not build
      // therefore ends the whole test, while a missing part below only adds a failure.
      ASSERT_NE(root, nullptr) << id;
      for (const Catalogue::PartNameConstant& part : list.constants) {
        // The lookup takes the catalogue's text as it stands, so a part renamed in the element
        // file fails here even if its shape is unchanged.
        EXPECT_NE(root->getChildWithName(QvString::createWithStdString(part.text)), nullptr)
            << "element file " << id << " has no part " << part.text;
      }
    }
  }
}

// True when the tree has a timeline in that slot on any element.
bool hasTimeline(const BaseElement* element, int32_t index) {
  // The element itself is asked before its children, and the search stops at the first hit, depth
  // first.
  if (element->getTimeline(index)) return true;
  for (int32_t i = 0; i < element->childrenCount(); ++i) {
    // A null child is skipped rather than followed, so a gap in the child list does not end the
    // search.
    if (const BaseElement* child = element->getChild(i); child && hasTimeline(child, index)) return true;
  }
  return false;
}

// The timelines the game plays, by file. The code that plays them sets their loop kind; a file
// only has to end, which every finite timeline of the root does. Files whose owner has not
// authored them yet are listed as such: the test fails when one of them gains the timeline, so
// that its row is turned on.
TEST_F(ElementFilesOnBundleTest, TheTimelinesTheGamePlaysExist) {
  // One row of the table: a file, a slot on its root and whether that slot has to be filled.
  struct Expected {
    int32_t id;
    // Slot index on the root, not a running number: file 37, for instance, is listed with 0, 2, 5
    // and 13 and nothing between them.
    int32_t timeline;
    // Used only in failure messages. What it says about loops, sounds or followers is not checked
    // by this test.
    const char* what;
    // True demands the timeline on the root; false demands that no element of the tree has it.
    bool authored;
  };
  // A number inside a description, as in "then 2" for file 28 slot 1, is another slot of the same
  // file. Rows of one file need not stand together: file 74 has slots 0 and 1 near the top and
  // slot 2 much further down. The repeated id costs no second load, since tree() returns the
  // loaded root.
  const Expected expected[] = {
      {105, 0, "iris closing (finite, the transition waits for its end)", true},
      {105, 1, "iris opening (finite)", true},
      {93, 0, "rope cut flash (finite, the rope drops each copy at its end)", true},
      {15, 0, "candy magnet glow (looped by the candy)", true},
      {15, 1, "candy flare of the classic skin", true},
      {70, 0, "button press", true},    {70, 1, "button release", true}, {72, 0, "button press", true},
      {72, 1, "button release", true},  {72, 2, "button bounce", true},  {74, 0, "button press", true},
      {74, 1, "button release", true},  {75, 0, "button press", true},   {75, 1, "button release", true},
      {87, 0, "button press", true},    {87, 1, "button release", true},
      {85, 0, "hero idle (looped by the hero)", true},
      {85, 3, "hero eating (the win waits for its end)", true},
      {85, 15, "hero eating after a landing", true},
      {85, 30, "hero eating while hanging", true},
      {85, 41, "hero eating while swimming", true},
      {85, 8, "hero sad (the loss waits for its end)", true},
      {85, 33, "hero sad while hanging", true},
      {85, 42, "hero sad while swimming", true},
      {16, 0, "bite flash (hidden at its end)", true},
      {95, 0, "star idle (its length is the pulse)", true},
      {95, 1, "star twinkle", true},
      {95, 2, "star collect", true},
      {30, 0, "fruit pickup, type 0", true},
      {30, 1, "fruit pickup, type 2", true},
      {30, 2, "fruit pickup, type 1", true},
      {28, 0, "frog idle (looped by the frog)", true},
      {28, 1, "frog opening (then 2)", true},
      {28, 2, "frog held open (looped)", true},
      {28, 3, "frog closing (then 0)", true},
      {29, 0, "tongue tip grab", true},
      {29, 1, "tongue tip travelling", true},
      {94, 0, "snail crawl (looped by the snail)", true},
      {94, 1, "snail stop (then idle)", true},
      {94, 2, "snail idle (counted repeats)", true},
      {94, 3, "snail fidget (then idle)", true},
      {94, 4, "snail start (then crawl)", true},
      {13, 0, "booka calm (looped)", true},
      {13, 1, "booka face on a rope (looped)", true},
      {13, 2, "booka fright (the booka leaves at its end)", true},
      {13, 3, "booka face on a rope, frightened", true},
      {90, 0, "pump wobble (played at the end of the press)", true},
      {90, 1, "pump press", true},
      {100, 0, "teleport portal opening", true},      {100, 1, "teleport portal hum (looped by the teleport)", true},
      {100, 2, "teleport portal collapse", true},     {100, 3, "teleport departure flash", true},
      {100, 5, "teleport arrival portal", true},      {100, 6, "teleport arrival flash", true},
      {100, 7, "teleport glow hold", true},           {100, 8, "teleport glow opening", true},
      {100, 9, "teleport glow closing", true},
      {12, 0, "bomb fuse and blast (the blast lasts as long)", true},
      {25, 0, "fireball burning (looped by the fireball)", true},
      {25, 2, "fireball put out (the fireball leaves at its end)", true},
      {25, 3, "fireball burning out (the fireball leaves at its end)", true},
      {27, 0, "flame of burning wood, first kind (its layer drops it at its end)", true},
      {27, 1, "flame, second kind", true},
      {27, 2, "flame, third kind", true},
      {43, 0, "magnet off (looped by the magnet)", true},
      {43, 1, "magnet switching on (then 2)", true},
      {43, 2, "magnet on (looped)", true},
      {43, 3, "magnet switching off (then 0)", true},
      {42, 1, "loading card jump (the loading screen switches at its end)", true},
      {53, 0, "compass over the frozen screen (looped by the compass loading)", true},
      {51, 0, "application spot's letter idle (looped by the spot)", true},
      {51, 1, "application spot's letter shutting (after the more-games popup closed)", true},
      {55, 0, "more-games popup's arrows nudging", true},
      {96, 0, "start-up logo (the first-start popups wait for its end)", true},
      {84, 0, "counter digit roll (the next digit rolls at its end)", true},
      {48, 0, "status bar button press", true},       {48, 1, "status bar button release", true},
      {91, 0, "leaderboard tile of a friend", true},   {91, 1, "leaderboard tile of the player", true},
      {91, 2, "leaderboard tile right after the player", true}, {91, 3, "leaderboard tile right before the player", true},
      {91, 4, "leaderboard crown of the first", true},
      {92, 6, "hub panel on the result screen (the medals then animate)", true},
      {92, 7, "hub panel on the map", true},            {92, 8, "hub button plank on the result screen", true},
      {92, 9, "hub tab change on the result screen", true}, {92, 10, "hub tab change on the map", true},
      {92, 11, "hub button plank on the map", true},    {92, 12, "hub paper in (the map's medals then animate)", true},
      {92, 13, "hub paper turning away", true},         {92, 14, "hub paper turning back", true},
      {92, 15, "hub check mark (the next follows its end)", true}, {92, 18, "hub check marks' final state", true},
      {92, 21, "hub score board of one line", true},    {92, 26, "hub score board of three played lines", true},
      {92, 27, "hub medal board, no star (event 6 at its end)", true}, {92, 33, "hub medal board, mission missed", true},
      {92, 34, "hub score line plank", true},           {92, 37, "hub medal just won (its sound a second before the end)", true},
      {92, 40, "hub medal owned", true},                {92, 43, "hub medal not owned", true},
      {92, 46, "hub second medal introduced", true},    {92, 47, "hub third medal introduced", true},
      {92, 49, "hub title plank on the map", true},
      {74, 2, "short button held long enough (the reset confirmation's hold)", true},
      {65, 0, "about page decoration (looped by the about page)", true},
      {104, 0, "tutorial tap (repeated by the tutorial finger until a touch, looped by the hints)", true},
      {104, 1, "tutorial swipe (repeated by the tutorial finger until a touch)", true},
      {104, 2, "balloon marker (a marker that does not loop leaves at its end)", true},
      {26, 1, "firefly swipe pass (each end starts the next with a burst)", true},
      {26, 2, "firefly tap (looped by the hint)", true},
      {26, 3, "firefly approach (then the tap loop)", true},
      {26, 6, "firefly passive hover", true},
      {33, 0, "intro hero hanging on the rope (looped by the intro)", true},
      {34, 0, "intro spider bobbing under the basket (looped by the balloon)", true},
      {23, 3, "calendar card appears (the next card at its end)", true},
      {23, 1, "calendar card lit", true},
      {23, 2, "calendar card claimed", true},
      {23, 4, "calendar card ends", true},
      {23, 21, "big prize card appears (the next card at its end)", true},
      {23, 22, "big prize card lit", true},
      {23, 24, "big prize card opens (its reward flies at its end)", true},
      {23, 25, "big prize card ends", true},
      {23, 5, "amount marker waiting", true},
      {23, 7, "amount marker lit (then 9)", true},
      {23, 9, "amount marker lit (looped by the card)", true},
      {23, 11, "amount marker claimed (then back to 5)", true},
      {23, 13, "amount marker of a past day", true},
      {23, 6, "gift marker waiting", true},
      {23, 8, "gift marker lit (then 10)", true},
      {23, 10, "gift marker lit (looped by the card)", true},
      {23, 12, "gift marker claimed (then back to 6)", true},
      {23, 14, "gift marker of a past day", true},
      {21, 3, "banner pack card appears", true},
      {21, 1, "banner pack card lit", true},
      {21, 2, "banner pack card claimed", true},
      {21, 4, "banner pack card ends", true},
      {20, 0, "bonus notice comes in (then it waits for a tap)", true},
      {20, 1, "bonus notice goes", true},
      {19, 0, "daily spin butterfly flap (looped by the spin)", true},
      {19, 1, "daily spin butterfly vanish", true},
      {19, 2, "daily spin won plate appearing", true},   {19, 3, "daily spin won plate pulse (twice)", true},
      {19, 4, "daily spin won plate settling", true},    {19, 5, "daily spin plate appearing", true},
      {19, 6, "daily spin plate pulse (twice)", true},   {19, 7, "daily spin plate settling", true},
      {19, 8, "daily spin intro cover", true},
      {19, 9, "daily spin board coming in (then the butterflies)", true},
      {19, 10, "daily spin board idle (looped by the spin)", true},
      {19, 11, "daily spin closing flash (the spin closes at its end)", true},
      {37, 0, "paid result backdrop in (event 11 at its end)", true},
      {37, 2, "paid result ribbon in (its bounce follows)", true},
      {37, 5, "paid result hero's place (the hero reacts at its end)", true},
      {37, 13, "paid result first star landing (its chime 0.3 s before the end)", true},
      {37, 14, "paid result second star landing (the light and the burst at its end)", true},
      {37, 15, "paid result third star landing", true},
      {37, 16, "paid result hint offer", true},
      {37, 17, "paid result mission missed", true},   {37, 18, "paid result mission owned", true},
      {37, 19, "paid result mission won", true},      {37, 21, "paid result medal flash", true},
      {31, 1, "paid hint button press", true},        {31, 2, "paid hint button release", true},
  };
  std::string notYet;
  for (const Expected& e : expected) {
    BaseElement* root = tree(e.id);
    // Fatal, since both branches below use the root; the remaining rows are then not looked at.
    ASSERT_NE(root, nullptr) << e.id;
    if (!e.authored) {
      // The search covers the whole tree although authored rows are checked on the root alone. A
      // timeline first added to a child is noticed too, and the row does not stay off unseen.
      EXPECT_FALSE(hasTimeline(root, e.timeline)) << e.id << ":" << e.timeline << " is authored now: turn its row on";
      notYet += " " + std::to_string(e.id) + ":" + std::to_string(e.timeline);
      // The checks below need a timeline, which a row of this kind does not have.
      continue;
    }
    // Only the root's own slot counts. A timeline that sits on a child in the same slot leaves
    // this null, and the row fails.
    Timeline* own = root->getTimeline(e.timeline);
    ASSERT_NE(own, nullptr) << e.id << " has no timeline " << e.timeline << " (" << e.what << ")";
    // The file must leave the loop kind at none. A loop stored in the file would be in force
    // before the playing code chooses one, and rows described as waiting for an end rely on there
    // being one.
    EXPECT_EQ(own->loopType, LOOP_NONE) << e.what;
    // Zero fails as well as a negative length. Both this and the loop check are non-fatal, so a
    // row can report the two problems together and the next rows still run.
    EXPECT_GT(own->calculateLength(), 0) << e.what << " never ends";
  }
  // Printed on passing runs too, so rows still switched off stay visible. With every row authored,
  // nothing follows the colon.
  std::printf("timelines not authored yet:%s\n", notYet.c_str());
}

// Files whose owners keep only the children that own one timeline: the part each owner looks
// up must own it.
TEST_F(ElementFilesOnBundleTest, FilteredPartsOwnTheirTimelines) {
  // One row: within this file, the named part must be the one that owns the slot.
  struct Expected {
    int32_t id;
    const char* part;
    int32_t timeline;
  };
  // Both rows concern file 15. Its root has to own slots 0 and 1 according to the table above, and
  // here each slot must also belong to one particular part, so that filtering by slot 0 keeps the
  // glow and filtering by slot 1 keeps the flare.
  const Expected expected[] = {{15, "magnet_fx_glow", 0}, {15, "flare_fx", 1}};
  for (const Expected& e : expected) {
    BaseElement* root = tree(e.id);
    ASSERT_NE(root, nullptr) << e.id;
    BaseElement* part = root->getChildWithName(QvString::createWithStdString(e.part));
    // Fatal, because the part is dereferenced next and is also what the loop below compares the
    // children with.
    ASSERT_NE(part, nullptr) << e.part;
    EXPECT_NE(part->getTimeline(e.timeline), nullptr) << e.part << " does not own timeline " << e.timeline;
    // Looks at the root's direct children only, not at deeper levels.
    for (int32_t i = 0; i < root->childrenCount(); ++i) {
      const BaseElement* other = root->getChild(i);
      // The count is tested before the slot is read. For slot 1, a child with one timeline is
      // passed over because 1 > 1 is false; a child with two is asked, and an empty slot there is
      // still allowed.
      if (other != part && other->timelinesCount() > e.timeline && other->getTimeline(e.timeline)) {
        // A second owner would survive the filter together with the wanted part. Each such child
        // is reported, as this does not end the loop.
        ADD_FAILURE() << "another child of " << e.id << " owns timeline " << e.timeline << " beside " << e.part;
      }
    }
  }
}

}  // namespace
