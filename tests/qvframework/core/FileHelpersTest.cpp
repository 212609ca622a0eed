/*
 * Writes, lists, reads and removes real files in a temporary directory, and reads entries from zip
 * archives built on the spot. Failures matter as much as successes: missing paths, empty files,
 * unwritable targets and damaged archives must give false, null or empty data. Objects made with a
 * create function are left to the engine, while those made with new are released by the test
 * itself.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <fstream>

#include "platform/FileSystem.h"
#include "qvframework/core/FileHelpers.h"
#include "qvframework/core/QvData.h"
#include "qvframework/core/QvString.h"
#include "tests/support/TestSupport.h"

namespace {

// Each test gets its own directory through dir, and path and write both take names relative to it.
class FileHelpersTest : public EngineTest {
 protected:
  QvString* path(const std::string& name) { return QvString::createWithStdString(dir.file(name)); }
  void write(const std::string& name, const std::string& bytes) { std::ofstream(dir.file(name)) << bytes; }

  TempDir dir;
};

TEST_F(FileHelpersTest, WriteReadAndRemove) {
  QvData* data = QvData::createWithStdString("payload");
  EXPECT_TRUE(writeDataToFile(data, path("out.bin"), true));
  EXPECT_TRUE(fileExists(path("out.bin")));
  QvData* back = QvData::createWithContentsOfFile(path("out.bin"));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->toStdString(), "payload");
  EXPECT_TRUE(data->writeToFile(path("nobackup.bin"), false));  // excluding from backup succeeds here
  EXPECT_TRUE(removeFile(path("out.bin")));
  EXPECT_FALSE(fileExists(path("out.bin")));
  // Removing a file that is no longer there reports false.
  EXPECT_FALSE(removeFile(path("out.bin")));
}

// A bounded read gives the file's start, past the read's own chunk size too, and the whole of a
// shorter file.
TEST_F(FileHelpersTest, ABoundedReadGivesTheFilesStart) {
  std::string bytes(200000, '\0');
  // The i / 251 term shifts the pattern as it goes on, so a piece read from the wrong place would
  // differ.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
  write("long.bin", bytes);
  // 65537 is one byte over 64 KiB; the last three limits lie one below, at and beyond the file's
  // length. A limit of 0 gives an empty string, which is not the same as the missing result of an
  // absent file.
  for (const std::size_t limit : {std::size_t{0}, std::size_t{64}, std::size_t{65537}, std::size_t{199999}, std::size_t{200000}, std::size_t{300000}}) {
    EXPECT_EQ(Platform::readFile(dir.file("long.bin"), nullptr, limit), bytes.substr(0, limit)) << limit;
  }
  EXPECT_FALSE(Platform::readFile(dir.file("missing"), nullptr, 64));
}

TEST_F(FileHelpersTest, MissingAndEmptyFilesGiveNoData) {
  EXPECT_EQ(QvData::createWithContentsOfFile(path("missing")), nullptr);
  write("empty", "");
  // An empty file gives null just as a missing one does, so the caller can't tell them apart by
  // this result.
  EXPECT_EQ(QvData::createWithContentsOfFile(path("empty")), nullptr);
  auto* data = new QvData();
  readFileIntoData(data, path("missing"));
  EXPECT_EQ(data->length(), 0);
  data->release();
}

TEST_F(FileHelpersTest, FailedWriteIsReported) {
  QvData* data = QvData::createWithStdString("x");
  // Missing parent directories are not created, whichever value the last argument has.
  EXPECT_FALSE(writeDataToFile(data, path("no/such/dir/file"), true));
  EXPECT_FALSE(writeDataToFile(data, path("no/such/dir/file"), false));
  // Nothing half-written is left behind.
  EXPECT_EQ(Platform::listDirectoryNames(dir.path()).size(), 0u);
}

TEST_F(FileHelpersTest, ListDirectoryFiltersByPrefixAndSuffix) {
  for (const char* name : {"level_1.xml", "level_2.xml", "level_2.bak", "my_level_3.xml"}) write(name, "x");
  // Sorts the names because a directory lists its entries in no fixed order.
  auto names = [&](const char32_t* prefix, const char32_t* suffix) {
    std::vector<std::string> out;
    for (QvString* name : *listDirectory(QvString::createWithStdString(dir.path()),
                                         QvString::createWithUtf32(prefix, -1), QvString::createWithUtf32(suffix, -1))) {
      out.push_back(name->toStdString());
    }
    std::sort(out.begin(), out.end());
    return out;
  };
  // "my_level_3.xml" contains the prefix but doesn't start with it, so it is left out.
  EXPECT_EQ(names(U"level_", U".xml"), (std::vector<std::string>{"level_1.xml", "level_2.xml"}));
  EXPECT_EQ(names(U"", U".bak"), (std::vector<std::string>{"level_2.bak"}));
  EXPECT_EQ(names(U"", U"").size(), 4u);
  // A missing directory gives an empty list and not null, so the result can be looped over
  // directly.
  EXPECT_EQ(listDirectory(path("missing"), U""_qs, U""_qs)->count(), 0);
}

TEST_F(FileHelpersTest, ZipEntriesAreFoundByTheirExactName) {
  const std::string big(100000, 'z');
  ASSERT_TRUE(writeZipArchive(dir.file("pack.zip"), {{"textures/a.raw", "AAAA"}, {"big.bin", big}, {"empty", ""}}));
  // One object serves all the reads, so each read must replace what the last one left. After the
  // 100000 bytes of big.bin, a name in the wrong letter case has to leave length 0 and null bytes.
  auto* out = new QvData();
  readFileFromZip(out, path("pack.zip"), U"textures/a.raw"_qs);
  EXPECT_EQ(out->toStdString(), "AAAA");
  readFileFromZip(out, path("pack.zip"), U"big.bin"_qs);
  EXPECT_EQ(out->toStdString(), big);
  readFileFromZip(out, path("pack.zip"), U"TEXTURES/A.RAW"_qs);
  EXPECT_EQ(out->length(), 0);
  EXPECT_EQ(out->bytes(), nullptr);
  readFileFromZip(out, path("pack.zip"), U"empty"_qs);
  EXPECT_EQ(out->length(), 0);
  readFileFromZip(out, path("missing.zip"), U"big.bin"_qs);
  EXPECT_EQ(out->length(), 0);
  out->release();
}

TEST_F(FileHelpersTest, DamagedZipGivesNoData) {
  ASSERT_TRUE(writeZipArchive(dir.file("pack.zip"), {{"entry", std::string(5000, 'q')}}));
  auto bytes = *Platform::readFile(dir.file("pack.zip"));
  // Flip bytes inside the compressed data: the entry must not come back half-read.
  for (std::size_t i = 40; i < 60 && i < bytes.size(); ++i) bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
  write("bad.zip", bytes);
  write("garbage.zip", "this is not a zip archive");
  // Half the file is gone, and with it the directory that a zip archive keeps at its end.
  write("truncated.zip", bytes.substr(0, bytes.size() / 2));
  for (const char* name : {"bad.zip", "garbage.zip", "truncated.zip"}) {
    SCOPED_TRACE(name);
    auto* out = new QvData();
    readFileFromZip(out, path(name), U"entry"_qs);
    EXPECT_EQ(out->length(), 0);
    out->release();
  }
}

}  // namespace
