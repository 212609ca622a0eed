/*
 * Hands signed configuration files to the game's loader from memory and records through a delegate
 * whether they are accepted, first as bundled and then with one byte changed.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/resources/ConfigPasswordGenerator.h"
#include "platform/FileSystem.h"
#include "qvframework/core/QvData.h"
#include "qvframework/core/XmlDom.h"
#include "tests/support/TestSupport.h"

namespace {

struct Recorder : XMLDomLoaderDelegate {
  void xmlLoaderFinished(XMLNode* root, QvString*, bool ok) override { accepted = root != nullptr && ok; }
  bool accepted = false;
};

using ConfigSigningTest = EngineTest;

// The bundle's signed configuration, as the asset tool wrote it, loads through the game's signed
// loader; the same file changed by one byte does not.
TEST_F(ConfigSigningTest, BundledSignedConfigurationLoadsAndTamperedCopiesDoNot) {
  for (const char* file : {"store.xml", "missions_config.xml", "achievements_config.xml"}) {
    SCOPED_TRACE(file);
    const auto bytes = Platform::readFile(std::string(KREL2_BUNDLE_DIR) + "/" + file);
    ASSERT_TRUE(bytes.has_value());
    HashedXMLDomLoader* loader = HashedXMLDomLoader::createWithPasswordGenerator(Krel2::ConfigPasswordGenerator::instance());
    Recorder recorder;
    loader->xmlDelegate = &recorder;
    // Calls the loader's completion handler directly with the file's bytes. The flag is read on
    // the next line, so the delegate must be called before this returns.
    loader->loaderFinished(QvData::createWithStdString(*bytes), U"bundle"_qs, true);
    EXPECT_TRUE(recorder.accepted);

    std::string tampered = *bytes;
    // Picks a newline if the last byte is already a space, so the copy differs in any case and
    // keeps its length.
    tampered.back() = tampered.back() == ' ' ? '\n' : ' ';
    loader->loaderFinished(QvData::createWithStdString(tampered), U"bundle"_qs, true);
    // The flag is still true from the first load, so this also shows that the delegate was called
    // again.
    EXPECT_FALSE(recorder.accepted);
  }
}

}  // namespace
