/*
 * Signs the same small map body with the game's secret and with another one, then loads both files
 * through one loader and checks that it accepts the first and refuses the second.
 */
#include <gtest/gtest.h>

#include "game/resources/SigningSecret.h"
#include "platform/FileSystem.h"
#include "qvframework/resources/SignedXml.h"
#include "qvframework/resources/XmlDom.h"
#include "tests/support/TestSupport.h"

namespace {

struct Recorder : XMLDomLoaderDelegate {
  void xmlLoaderFinished(XMLNode* root, QvString*, bool ok) override {
    accepted = root != nullptr && ok;
  }
  bool accepted = false;
};

using SigningSecretTest = EngineTest;

// What the asset tools write, the game's loaders accept; other secrets are refused.
TEST_F(SigningSecretTest, FilesSignedWithTheGameSecretLoad) {
  Platform::writeFileAtomically(dataDir.file("ours.xml"), signXmlBody(kKrel2SigningSecret, "<map/>"));
  Platform::writeFileAtomically(dataDir.file("theirs.xml"), signXmlBody("guess", "<map/>"));
  HashedXMLDomLoader* loader = HashedXMLDomLoader::createWithPasswordGenerator(Krel2PasswordGenerator::instance());
  Recorder recorder;
  loader->xmlDelegate = &recorder;
  loader->loadFile(QvString::createWithStdString(dataDir.file("ours.xml")));
  EXPECT_TRUE(recorder.accepted);
  // The recorder still holds true from the first file, so the check below passes only if the
  // loader calls back and reports failure.
  loader->loadFile(QvString::createWithStdString(dataDir.file("theirs.xml")));
  EXPECT_FALSE(recorder.accepted);
}

}  // namespace
