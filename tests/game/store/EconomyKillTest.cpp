// The economy program killed before one save after another: what the store reads back is whole
// after every kill, no companion mismatch wipes a value, and the device secret never changes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include <sys/wait.h>

#include "game/resources/SigningSecret.h"
#include "platform/FileSystem.h"
#include "qvframework/resources/SignedXml.h"
#include "tests/support/TestSupport.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

std::string quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// The economy program over the data and keychain folders of one temporary folder.
class EconomyProgram {
 public:
  // The program's standard output; its standard error goes to said. killed: whether it died.
  std::string run(const std::string& arguments, int killAt = 0, bool* killed = nullptr) {
    const std::string kill = killAt > 0 ? "LD_PRELOAD=" + quoted(KREL2_KILL_AT_RENAME) + " KREL2_KILL_AT_RENAME=" +
                                              std::to_string(killAt) + " ASAN_OPTIONS=$ASAN_OPTIONS:verify_asan_link_order=0 "
                                        : std::string();
    const std::string command = kill + quoted(program) + " " + quoted(dir.file("data")) + " " +
                                quoted(dir.file("keychain")) + " " + arguments + " 2>>" + quoted(dir.file("said.txt"));
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    const int status = pclose(pipe);
    if (killed) *killed = !WIFEXITED(status) || WEXITSTATUS(status) != 0;
    return out;
  }

  std::map<std::string, std::string> check(const std::string& arguments = "check") {
    std::map<std::string, std::string> values;
    const std::string out = run(arguments);
    std::size_t start = 0;
    while (start < out.size()) {
      const std::size_t end = out.find('\n', start);
      const std::string line = out.substr(start, end - start);
      const std::size_t space = line.find(' ');
      if (space != std::string::npos) values[line.substr(0, space)] = line.substr(space + 1);
      start = end == std::string::npos ? out.size() : end + 1;
    }
    return values;
  }

  const char* program = KREL2_ECONOMY_ROUNDS;
  TempDir dir;
};

class EconomyKillTest : public ::testing::Test, protected EconomyProgram {};

TEST_F(EconomyKillTest, KillsAtAnySaveLoseNoValueAndKeepTheSecret) {
  std::string secret;
  int won = 0;
  for (int killAt = 1; killAt <= 6; ++killAt) {
    SCOPED_TRACE("killed before rename " + std::to_string(killAt));
    run("play 4", killAt);
    const auto values = check();
    ASSERT_EQ(values.count("won"), 1u);
    const int nowWon = std::stoi(values.at("won"));
    EXPECT_GE(nowWon, won);
    won = nowWon;
    EXPECT_EQ(values.at("coins"), std::to_string(10 * won));
    EXPECT_EQ(values.at("energy"), std::to_string(30 - won));
    EXPECT_EQ(values.at("scores"), "whole");
    const std::string keychain = Platform::readFile(dir.file("keychain/items.json")).value_or("");
    if (secret.empty()) secret = keychain;
    if (!keychain.empty()) { EXPECT_EQ(keychain, secret); }
  }
  EXPECT_GT(won, 0);
  EXPECT_THAT(Platform::readFile(dir.file("said.txt")).value_or(""), Not(HasSubstr("failed its integrity check")));
}

}  // namespace

namespace {

// A purchase killed before each save in turn, then run again to the end over the same data,
// keychain and store folders: "coins3" (300 coins) of the free edition, "unlockbox3" (pack 2)
// of the paid one. What it grants comes once, counted once, and the store's transaction is
// finished.
TEST(EconomyPurchaseKillTest, APurchaseKilledAtAnySaveIsGrantedExactlyOnce) {
  const struct {
    const char* program;
    const char* coins;  // the level's 10 and the grant's
    const char* pack2;  // the pack's status word: 1 once its box opened it
  } editions[] = {{KREL2_ECONOMY_ROUNDS, "310", "0"}, {KREL2_PAID_ECONOMY_ROUNDS, "10", "1"}};
  for (const auto& edition : editions) {
    SCOPED_TRACE(edition.program);
    bool reachedTheEnd = false;
    for (int killAt = 1; killAt <= 20 && !reachedTheEnd; ++killAt) {
      SCOPED_TRACE("killed before rename " + std::to_string(killAt));
      EconomyProgram round;
      round.program = edition.program;
      const std::string store = quoted(round.dir.file("store")), bundle = round.dir.file("bundle");
      ASSERT_TRUE(Platform::makeDirectories(bundle));
      ASSERT_TRUE(Platform::writeFileAtomically(
          Platform::joinPath(bundle, "store.xml"),
          signXmlBody(Krel2::kConfigSigningSecret,
                      "<store><category type=\"0\"><subcategory><sku action=\"coins3\" count=\"300\"/></subcategory>"
                      "</category></store>")));
      round.run("play 1");
      bool killed = false;
      round.run("purchase " + store + " " + quoted(bundle), killAt, &killed);
      reachedTheEnd = !killed;
      round.run("purchase " + store + " " + quoted(bundle));
      const auto values = round.check("check " + store);
      EXPECT_EQ(values.at("coins"), edition.coins);
      EXPECT_EQ(values.at("pack2"), edition.pack2);
      EXPECT_EQ(values.at("purchases"), "1");
      EXPECT_EQ(values.at("unfinished"), "0");
    }
    EXPECT_TRUE(reachedTheEnd) << "the purchase saves more often than the loop kills";
  }
}

}  // namespace
