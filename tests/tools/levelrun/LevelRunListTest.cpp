// levelrun --list: the levels of the map lists' packs in play order with the modes each is played
// in, read from the files alone, as the levels gate walks them.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/TestSupport.h"
#include "tests/tools/levelrun/LevelRunProcess.h"

namespace {

// A maps folder of its own: the sorted list and the level files, by name.
void writeMaps(const TempDir& maps, const std::vector<std::pair<std::string, std::string>>& files) {
  for (const auto& [name, text] : files) std::ofstream(maps.file(name)) << text;
}

const char* const kBothModes =
    "<map><layer><fruit_challenge minFruits=\"1\"/><challenge maxRopes=\"0\"/></layer></map>";
// A gift alone sets no condition: the fruit challenge is not played.
const char* const kChallengeOnly =
    "<map><layer><fruit_challenge gift=\"bomb\"/></layer><layer><challenge timer=\"30\"/></layer></map>";
const char* const kClassicOnly = "<map><layer><candy/></layer></map>";

TEST(LevelRunListTest, ListsEveryPackInOrderWithTheModesItsNodesSet) {
  TempDir temp, maps, out;
  writeMaps(maps, {{"sortedlist.xml",
                    "<sortedlist><pack id=\"1\"><map short=\"both.xml\"/><map short=\"challenge.xml\"/></pack>"
                    "<pack id=\"4\"><map short=\"classic.xml\"/></pack>"
                    "<pack id=\"100\"><map short=\"both.xml\"/></pack></sortedlist>"},
                   {"both.xml", kBothModes},
                   {"challenge.xml", kChallengeOnly},
                   {"classic.xml", kClassicOnly}});
  const std::string output = out.file("stdout.txt");
  ASSERT_EQ(runInto(temp, "--maps-dir " + maps.path() + " --list", output), 0);
  // Packs 1 and 2 are empty; the Blitz list (id 100) is no pack.
  EXPECT_EQ(readAll(output), "0 0 both.xml 0 1 2\n0 1 challenge.xml 0 2\n3 0 classic.xml 0\n");
}

TEST(LevelRunListTest, ALevelThatDoesNotLoadFailsTheList) {
  struct Case {
    const char* name;
    const char* level;  // nullptr: the file is missing
  };
  const Case cases[] = {{"missing", nullptr}, {"not xml", "<map><layer>"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir temp, maps, out;
    writeMaps(maps, {{"sortedlist.xml",
                      "<sortedlist><pack id=\"1\"><map short=\"classic.xml\"/><map short=\"broken.xml\"/></pack></sortedlist>"},
                     {"classic.xml", kClassicOnly}});
    if (c.level) writeMaps(maps, {{"broken.xml", c.level}});
    const std::string output = out.file("stdout.txt");
    EXPECT_EQ(runInto(temp, "--maps-dir " + maps.path() + " --list", output), 1);
  }
}

TEST(LevelRunListTest, TakesNoLevel) {
  TempDir temp, out;
  EXPECT_EQ(runInto(temp, "--list --pack 0 --level 0", out.file("stdout.txt")), 2);
}

}  // namespace
