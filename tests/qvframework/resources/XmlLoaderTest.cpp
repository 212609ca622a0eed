/*
 * Tests signature checking of XML text and the loaders that fetch, check and parse XML from a
 * local HTTP server or from files. One list of signed and damaged inputs drives both the direct
 * check and the signed loader, so the two must agree on each refusal. In the server tests the
 * answer is set first, then a fetch pumps the main thread until the delegate has been called, and
 * only then are the recorded results read. File loads are read straight after the call, with no
 * pumping.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <mutex>
#include <string>

#include "platform/FileSystem.h"
#include "qvframework/core/Md5.h"
#include "qvframework/core/QvData.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/XmlDom.h"
#include "qvframework/resources/SignedXml.h"
#include "qvframework/resources/XmlDomLoader.h"
#include "tests/qvframework/resources/LocalHttpServer.h"
#include "tests/support/TestSupport.h"

namespace {

const std::string kSecret = "owner secret";
const std::string kBody = "<store version=\"7\"><item id=\"coins\"/></store>";

struct Recorder : XMLDomLoaderDelegate {
  void xmlLoaderFinished(XMLNode* root, QvString* url, bool ok) override {
    ++calls;
    // A null root is recorded as "<null>", which differs from the empty string that a recorder
    // holds before any call.
    rootName = root ? root->name->toStdString() : "<null>";
    source = url ? url->toStdString() : "<null>";
    success = ok;
  }
  int calls = 0;
  std::string rootName;
  std::string source;
  bool success = false;
};

struct Secret : HashedXMLDomLoader::PasswordGenerator {
  QvString* getPassword() override { return QvString::createWithStdString(kSecret); }
};

std::string signedText(const std::string& body) { return signXmlBody(kSecret, body); }

SignedXmlVerdict check(const std::string& bytes) {
  return checkSignedXml(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), kSecret);
}

// Every way a signed file can be refused, next to the ways it must be accepted.
struct SignedCase {
  const char* what;
  std::string bytes;
  SignedXmlVerdict verdict;
};

// The header is '[' at index 0, 32 digest digits at 1 to 32, ']' at 33 and one separator byte at
// 34, with the body from 35 on. Most cases damage one part of a correctly signed text, so the
// verdict can be traced to that part.
std::vector<SignedCase> signedCases() {
  const std::string good = signedText(kBody);
  std::string upper = good;
  for (std::size_t i = 1; i <= 32; ++i) upper[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(upper[i])));
  std::string wrongDigit = good;
  // Index 5 is the fifth digest digit. A '0' becomes '1' and any other digit becomes '0', so the
  // text differs whatever the digest is.
  wrongDigit[5] = wrongDigit[5] == '0' ? '1' : '0';
  std::string nonHex = good;
  nonHex.replace(1, 32, std::string(32, 'z'));
  std::string otherSeparator = good;
  otherSeparator[34] = '\0';
  std::string noOpen = good;
  noOpen[0] = '(';
  std::string noClose = good;
  noClose[33] = ')';
  // With no body the digest covers the secret alone. The length is 1 + 32 + 1 + 1 = 35 bytes, and
  // cutting off the separator gives the 34-byte case, one short of the minimum.
  const std::string emptyBody = "[" + md5Hex(kSecret.data(), kSecret.size()) + "]\n";
  return {
      {"signed body", good, SignedXmlVerdict::kAccepted},
      {"any separator byte", otherSeparator, SignedXmlVerdict::kAccepted},
      {"35 bytes: empty body signed by the secret alone", emptyBody, SignedXmlVerdict::kAccepted},
      {"34 bytes", emptyBody.substr(0, 34), SignedXmlVerdict::kTooShort},
      {"unsigned body", kBody, SignedXmlVerdict::kNoHeader},
      {"no opening bracket", noOpen, SignedXmlVerdict::kNoHeader},
      {"no closing bracket", noClose, SignedXmlVerdict::kNoHeader},
      {"one wrong digit", wrongDigit, SignedXmlVerdict::kWrongSignature},
      {"upper-case digits", upper, SignedXmlVerdict::kWrongSignature},
      {"not hexadecimal", nonHex, SignedXmlVerdict::kWrongSignature},
      {"body changed after signing", good + " ", SignedXmlVerdict::kWrongSignature},
      {"signed with another secret", signXmlBody("other", kBody), SignedXmlVerdict::kWrongSignature},
  };
}

TEST(SignedXmlTest, VerdictsForEveryShapeOfInput) {
  for (const auto& c : signedCases()) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(check(c.bytes), c.verdict);
  }
  // The data pointer of a std::string is not null even when the string is empty, so the no-data
  // verdict needs a direct call.
  EXPECT_EQ(checkSignedXml(nullptr, 0, kSecret), SignedXmlVerdict::kNoData);
}

class XmlLoaderTest : public EngineTest {
 protected:
  // The handler reads status and answer at request time, so a test can change them between fetches
  // without registering the route again.
  void routes(LocalHttpServer& target) {
    target.server.Get("/config.xml", [this](const httplib::Request&, httplib::Response& response) {
      std::lock_guard<std::mutex> lock(mutex);
      response.status = status;
      response.set_content(answer, "text/xml");
    });
  }
  // Both values change under the lock that the handler takes, so a request cannot see the new
  // status with the old answer.
  void serve(int newStatus, const std::string& newAnswer) {
    std::lock_guard<std::mutex> lock(mutex);
    status = newStatus;
    answer = newAnswer;
  }
  // The recorder is local, so the loader's delegate is cleared before returning; otherwise the
  // loader would keep a pointer to an object that is gone. The caller gets the results by value.
  Recorder fetch(XMLDomLoader* loader, QvString* url) {
    Recorder recorder;
    loader->xmlDelegate = &recorder;
    loader->asynchronous = true;
    loader->loadUrl(url);
    EXPECT_TRUE(pumpMainThreadUntil([&] { return recorder.calls > 0; }));
    loader->xmlDelegate = nullptr;
    return recorder;
  }

  std::mutex mutex;
  int status = 200;
  std::string answer;
  // Declared last because its handler uses the three members above: it is built after them and
  // destroyed before them.
  LocalHttpServer server{[this](LocalHttpServer& target) { routes(target); }};
};

TEST_F(XmlLoaderTest, PlainLoaderReportsTransferAndParseSeparately) {
  XMLDomLoader* loader = XMLDomLoader::create();
  QvString* url = server.qurl("/config.xml");

  serve(200, kBody);
  Recorder good = fetch(loader, url);
  EXPECT_EQ(good.rootName, "store");
  EXPECT_TRUE(good.success);
  EXPECT_EQ(good.source, url->toStdString());
  XMLDocument* kept = loader->document;

  // The error body is well-formed XML, so the null root comes from the 404 status and not from a
  // parse failure.
  serve(404, "<error/>");
  Recorder missing = fetch(loader, url);
  EXPECT_EQ(missing.rootName, "<null>");
  EXPECT_FALSE(missing.success);
  EXPECT_EQ(loader->document, kept) << "a failed download keeps the last document";

  serve(200, "this is not xml");
  Recorder garbage = fetch(loader, url);
  EXPECT_EQ(garbage.rootName, "<null>");
  EXPECT_TRUE(garbage.success) << "success reports the transfer; delegates test the root";
}

TEST_F(XmlLoaderTest, LocalFilesAnswerInsideTheCall) {
  Platform::writeFileAtomically(dataDir.file("level.xml"), "<level/>");
  Platform::writeFileAtomically(dataDir.file("broken.xml"), "<level");
  struct Case {
    const char* file;
    std::string rootName;
    // The broken file is read but not parsed, giving a null root with success true. The absent
    // file gives a null root with success false.
    bool success;
  } cases[] = {{"level.xml", "level", true}, {"broken.xml", "<null>", true}, {"absent.xml", "<null>", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    Recorder recorder;
    XMLDomLoader* loader = XMLDomLoader::create();
    loader->xmlDelegate = &recorder;
    QvString* path = QvString::createWithStdString(dataDir.file(c.file));
    loader->loadFile(path);
    // Nothing pumps the main thread here, so the count is 1 only if the delegate was called before
    // loadFile returned.
    EXPECT_EQ(recorder.calls, 1);
    EXPECT_EQ(recorder.rootName, c.rootName);
    EXPECT_EQ(recorder.success, c.success);
    EXPECT_EQ(recorder.source, path->toStdString());
  }
}

TEST_F(XmlLoaderTest, SignedLoaderAcceptsOnlyTheRightSignatureAndKeepsTheGoodCopy) {
  Secret secret;
  QvString* url = server.qurl("/config.xml");
  HashedXMLDomLoader* loader = HashedXMLDomLoader::createWithPasswordGenerator(&secret);
  loader->setKeepCacheFile();
  // The path is derived from the URL, and all fetches in this test use the same URL, so each of
  // them concerns this one cache file.
  const std::string cachePath = Loader::cacheFilePath(url)->toStdString();

  serve(200, signedText(kBody));
  Recorder accepted = fetch(loader, url);
  EXPECT_EQ(accepted.rootName, "store");
  EXPECT_TRUE(accepted.success);
  EXPECT_EQ(loader->lastVerdict, SignedXmlVerdict::kAccepted);
  // The cached copy is the whole signed text, header included, not just the body that was parsed.
  EXPECT_EQ(Platform::readFile(cachePath).value_or("<missing>"), signedText(kBody));

  // The same loader and cache file serve all refused cases, so the good copy has to survive each
  // refusal in turn.
  for (const auto& c : signedCases()) {
    if (c.verdict == SignedXmlVerdict::kAccepted) continue;
    SCOPED_TRACE(c.what);
    serve(200, c.bytes);
    Recorder refused = fetch(loader, url);
    EXPECT_EQ(refused.rootName, "<null>");
    EXPECT_FALSE(refused.success);
    EXPECT_EQ(loader->lastVerdict, c.verdict);
    EXPECT_EQ(Platform::readFile(cachePath).value_or("<missing>"), signedText(kBody))
        << "a refused answer never replaces the cached good copy";
  }

  // The signature is right for this body, so only the 500 status can cause the refusal. The
  // verdict is the one for no data, not one about the signature.
  serve(500, signedText("<store version=\"8\"/>"));
  Recorder serverError = fetch(loader, url);
  EXPECT_FALSE(serverError.success) << "a signed body on an error answer is not accepted";
  EXPECT_EQ(loader->lastVerdict, SignedXmlVerdict::kNoData);
}

TEST_F(XmlLoaderTest, SignedLoaderChecksLocalFilesToo) {
  Secret secret;
  Platform::writeFileAtomically(dataDir.file("signed.xml"), signedText(kBody));
  Platform::writeFileAtomically(dataDir.file("unsigned.xml"), kBody);
  HashedXMLDomLoader* loader = HashedXMLDomLoader::createWithPasswordGenerator(&secret);
  Recorder recorder;
  loader->xmlDelegate = &recorder;
  loader->loadFile(QvString::createWithStdString(dataDir.file("signed.xml")));
  EXPECT_EQ(recorder.rootName, "store");
  EXPECT_TRUE(recorder.success);
  // The recorder is reused, and the second callback overwrites its fields. This body is the one
  // that parsed as "store" when signed, so the null root here is due to the lack of a header.
  loader->loadFile(QvString::createWithStdString(dataDir.file("unsigned.xml")));
  EXPECT_EQ(recorder.rootName, "<null>");
  EXPECT_FALSE(recorder.success);
}

}  // namespace
