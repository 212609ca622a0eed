// Feeds arbitrary bytes to the XML loaders the way a download or a file reaches them: raw (the
// plain and the signed loader must refuse or parse without harm) and correctly signed (so that
// the body behind a valid signature is parsed too), then reads the tree as the game would.
#include <tinyxml.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/core/QvData.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/XmlDom.h"
#include "qvframework/core/XmlNestingScan.h"
#include "qvframework/resources/SignedXml.h"
#include "qvframework/resources/XmlDomLoader.h"
#include "qvframework/text/Strings.h"

namespace {

const char kSecret[] = "fuzz secret";

struct Secret : HashedXMLDomLoader::PasswordGenerator {
  QvString* getPassword() override { return QvString::createWithUtf8(kSecret, -1); }
};

// Touches every node the way configuration readers do.
void walk(XMLNode* node, int depth) {
  if (!node || depth > XMLDocument::kMaxDepth) __builtin_trap();
  node->intAttribute(U"id"_qs);
  node->floatAttribute(U"x"_qs);
  node->boolAttribute(U"enabled"_qs);
  node->findChild(U"item"_qs, true);
  for (XMLNode* child : *node->getChildren()) walk(child, depth + 1);
}

struct Checker : XMLDomLoaderDelegate {
  void xmlLoaderFinished(XMLNode* root, QvString*, bool success) override {
    if (root && !success) __builtin_trap();  // a refused answer never carries a tree
    if (root) walk(root, 1);
  }
};

// Inputs are small: plain recursion is fine here.
int treeDepth(const TiXmlElement* element) {
  int deepest = 0;
  for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
    deepest = std::max(deepest, treeDepth(child));
  }
  return deepest + 1;
}

// The nesting scan must never promise less depth than TinyXML builds (inputs here are small
// enough for TinyXML to parse directly). The scan counts open elements; an empty innermost
// element adds one level to the tree.
void checkNestingScan(const std::string& text) {
  const XmlNestingScan scan = scanXmlNesting(text.c_str());
  if (!scan.understood) return;
  TiXmlDocument document;
  document.Parse(text.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
  int depth = 0;
  for (const TiXmlElement* root = document.RootElement(); root; root = root->NextSiblingElement()) {
    depth = std::max(depth, treeDepth(root));
  }
  if (depth > scan.maxDepth + 1) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, std::size_t size) {
  if (size == 0) return 0;
  const bool signInput = bytes[0] & 1;
  const std::string rest(reinterpret_cast<const char*>(bytes) + 1, size - 1);
  const std::string payload = signInput ? signXmlBody(kSecret, rest) : rest;
  checkNestingScan(rest);
  QvData* data = QvData::createWithStdString(payload);
  QvString* source = U"fuzz"_qs;

  static Secret secret;
  Checker checker;
  HashedXMLDomLoader* hashed = HashedXMLDomLoader::createWithPasswordGenerator(&secret);
  hashed->xmlDelegate = &checker;
  hashed->loaderFinished(data, source, true);
  const SignedXmlVerdict verdict =
      checkSignedXml(reinterpret_cast<const uint8_t*>(payload.data()), payload.size(), kSecret);
  if (signInput && verdict != SignedXmlVerdict::kAccepted) __builtin_trap();
  if (verdict != hashed->lastVerdict) __builtin_trap();

  XMLDomLoader* plain = XMLDomLoader::create();
  plain->xmlDelegate = &checker;
  plain->loaderFinished(data, source, true);
  if (Strings* strings = Strings::createWithXMLData(QvData::createWithStdString(rest))) {
    strings->getString(0);
    strings->getStringForLocale(1, U"en"_qs);
  }
  QvAutoreleasePool::drainAndRelease();
  return 0;
}
