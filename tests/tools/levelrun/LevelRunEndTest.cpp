// levelrun ends without taking its display and resources apart: before it goes, everything it
// writes must be out and its own data folder gone.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/TestSupport.h"
#include "tests/support/WaveCapture.h"
#include "tests/tools/levelrun/LevelRunProcess.h"

namespace {

TEST(LevelRunEndTest, EveryLineIsWrittenAndTheDataFolderIsGone) {
  struct Case {
    const char* arguments;
    int status;
    const char* lastLine;
  };
  // Ends in a slash because @SCRIPTS@ is followed directly by a file name, while @OUT@ brings its
  // own.
  const std::string scripts = std::string(KREL2_LEVELRUN_SCRIPTS) + "/";
  const Case cases[] = {
      {"--map hero_cut_rope --frames 3", 0, "outcome NONE frame=3 stars=0\n"},
      {"--map hero_cut_rope --frames 3 --screenshot @OUT@/shot.png@2", 0, "outcome NONE frame=3 stars=0\n"},
      {"--map hero_cut_rope --frames 30 --script @SCRIPTS@expect_won.txt", 1, "expectation not met: expected won\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    // Two folders, because temp becomes the run's TMPDIR and must be empty at the end; the output
    // and the screenshot go to out.
    TempDir temp, out;
    std::string arguments = c.arguments;
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"@OUT@", out.path()}, {"@SCRIPTS@", scripts}}) {
      const std::size_t at = arguments.find(from);
      if (at != std::string::npos) arguments.replace(at, from.size(), to);
    }
    const std::string output = out.file("stdout.txt");
    EXPECT_EQ(runInto(temp, arguments, output), c.status);
    const std::string text = readAll(output);
    // Without this the unsigned subtraction below would wrap on a short output and substr would
    // throw.
    ASSERT_GE(text.size(), std::string(c.lastLine).size());
    EXPECT_EQ(text.substr(text.size() - std::string(c.lastLine).size()), c.lastLine);
    EXPECT_TRUE(std::filesystem::is_empty(temp.path())) << "levelrun left its data folder in " << temp.path();
  }
}

TEST(LevelRunEndTest, TheAudioDeviceClosesSoItsWaveFileIsComplete) {
  // The wave driver writes the file's sizes when the device closes.
  TempDir temp, out;
  const WaveCapture capture(out);
  // The capture's environment replaces runInto's default, which picks the null audio driver.
  ASSERT_EQ(runInto(temp, "--map hero_cut_rope --frames 30", out.file("stdout.txt"), capture.environment()), 0);
  const std::string wave = readAll(capture.wavePath);
  // Also keeps the four-byte read at offset 4 inside the data.
  ASSERT_GT(wave.size(), 44u);
  uint32_t riffSize = 0;
  std::memcpy(&riffSize, wave.data() + 4, 4);
  // A RIFF size leaves out the first eight bytes, the tag and the size itself: a file of 1000
  // bytes must say 992. A size never filled in at closing would not match.
  EXPECT_EQ(riffSize, wave.size() - 8);
}

}  // namespace
