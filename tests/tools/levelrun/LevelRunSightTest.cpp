// levelrun --sight names what a player loses sight of while a level plays: a candy swung out of
// view, a star cut by the screen's edge, a star on a post; a candy that falls out and is lost is
// the level's end, not such a fault.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/tools/levelrun/LevelRunProcess.h"

namespace {

// The "sight" lines of a run, each cut after its first N words (the frames and places are the
// physics' own).
std::vector<std::string> sightLines(const std::string& output, std::size_t words) {
  std::vector<std::string> lines;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("sight ", 0) != 0) continue;
    std::istringstream parts(line);
    std::string word, kept;
    for (std::size_t n = 0; n < words && parts >> word; ++n) kept += (n ? " " : "") + word;
    lines.push_back(kept);
  }
  return lines;
}

TEST(LevelRunSightTest, NamesWhatLeavesThePlayersSightAndNothingElse) {
  struct Case {
    std::string arguments;
    std::vector<std::string> found;
  };
  const std::string scripts = std::string(KREL2_LEVELRUN_SCRIPTS) + "/";
  const Case cases[] = {
      {"--map sight_out_of_view --frames 200",
       {"sight candy 1 off the screen", "sight star 1 past the screen's", "sight star 2 on a piece"}},
      // Cut into the hero's mouth: all of it in view.
      {"--map hero_cut_rope --script " + scripts + "hero_cut_expect_won.txt", {}},
      // Cut past the hero: the candy falls out of view and is lost.
      {"--map hero_miss --frames 300 --script " + scripts + "ropes_cut_one.txt", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    TempDir temp, out;
    const std::string output = out.file("stdout.txt");
    runInto(temp, c.arguments + " --sight", output);
    const std::string text = readAll(output);
    ASSERT_NE(text.find("\noutcome "), std::string::npos) << text;
    EXPECT_EQ(sightLines(text, 6), c.found) << text;
  }
}

}  // namespace
