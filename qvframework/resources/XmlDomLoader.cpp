/*
 * Turns XML bytes from a file, the bundle or a request into a document and reports its root. The
 * bytes arrive at the virtual loaderFinished, so the hashed loader's override sees them first: it
 * checks the signature, strips the header and passes just the body to the base class, which parses
 * it and calls xmlDelegate.
 */
#include "qvframework/resources/XmlDomLoader.h"

#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "qvframework/core/QvData.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/XmlDom.h"

XMLDomLoader* XMLDomLoader::create() {
  auto* loader = new XMLDomLoader();
  loader->init();
  return qvAutorelease(loader);
}

void XMLDomLoader::dealloc() {
  qvClear(document);
  Loader::dealloc();
}

void XMLDomLoader::loadUrl(QvString* requestUrl) {
  // Set before the request starts, so that its answer comes back to this object's loaderFinished.
  delegate = this;
  Loader::loadUrl(requestUrl);
}

void XMLDomLoader::loadUrlWithBasicAuth(QvString* requestUrl, QvString* user, QvString* password) {
  delegate = this;
  Loader::loadUrlWithBasicAuth(requestUrl, user, password);
}

void XMLDomLoader::loadFile(QvString* path) {
  QvData* fileData = path ? qvAutorelease((new QvData())->initWithContentsOfFile(path)) : nullptr;
  // Runs before loadFile returns; a null path is reported as a failure with null data.
  loaderFinished(fileData, path, fileData != nullptr);
}

// The resource manager's bundle lookup will take this over; until then the bundle is the
// platform's bundle directory.
void XMLDomLoader::loadBundleFile(QvString* fileName) {
  QvString* path = fileName ? QvString::createWithStdString(Platform::joinPath(Platform::bundleDirectory(), fileName->toStdString()))
                            : nullptr;
  QvData* fileData = path ? qvAutorelease((new QvData())->initWithContentsOfFile(path)) : nullptr;
  loaderFinished(fileData, fileName, fileData != nullptr);
}

void XMLDomLoader::loaderFinished(QvData* received, QvString* source, bool success) {
  XMLNode* root = nullptr;
  if (success) {
    // Only a successful transfer replaces the document: after a failure the earlier one stays,
    // while the delegate gets a null root.
    qvClear(document);
    document = new XMLDocument();
    document->parseData(received);
    root = document->root;
  }
  if (xmlDelegate) xmlDelegate->xmlLoaderFinished(root, source, success);
}

HashedXMLDomLoader* HashedXMLDomLoader::createWithPasswordGenerator(PasswordGenerator* generator) {
  return qvAutorelease((new HashedXMLDomLoader())->initWithPasswordGenerator(generator));
}

HashedXMLDomLoader* HashedXMLDomLoader::initWithPasswordGenerator(PasswordGenerator* generator) {
  init();
  passwordGenerator = generator;
  return this;
}

SignedXmlVerdict HashedXMLDomLoader::verify(const QvData* received) {
  if (!received) return SignedXmlVerdict::kNoData;
  // Asked for at each check and not stored, so the generator must live as long as answers can
  // arrive.
  QvString* secret = passwordGenerator ? passwordGenerator->getPassword() : nullptr;
  // Without a secret nothing can be trusted.
  if (!secret) return SignedXmlVerdict::kWrongSignature;
  return checkSignedXml(received->bytes(), static_cast<std::size_t>(received->length()), secret->toStdString());
}

bool HashedXMLDomLoader::mayCacheAnswer(const QvData* received) { return verify(received) == SignedXmlVerdict::kAccepted; }

void HashedXMLDomLoader::loaderFinished(QvData* received, QvString* source, bool success) {
  lastVerdict = success ? verify(received) : SignedXmlVerdict::kNoData;
  if (lastVerdict != SignedXmlVerdict::kAccepted) {
    XMLDomLoader::loaderFinished(nullptr, source, false);
    return;
  }
  // The length cannot go negative, since kAccepted implies at least 35 bytes. A 135-byte file
  // leaves a body of 100.
  QvData* body = QvData::createWithBytes(received->bytes() + kSignedXmlBodyOffset,
                                         received->length() - static_cast<int32_t>(kSignedXmlBodyOffset));
  XMLDomLoader::loaderFinished(body, source, true);
}
