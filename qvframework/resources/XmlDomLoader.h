#pragma once

#include <cstdint>

#include "qvframework/resources/Loader.h"
#include "qvframework/resources/SignedXml.h"

class XMLDocument;
class XMLNode;

class XMLDomLoaderDelegate {
 public:
  virtual ~XMLDomLoaderDelegate() = default;
  // root belongs to the loader's document and lives until the loader's next successful load or
  // its end; keep nodes by retaining them. Success reports the transfer, not the parse: a
  // download that is not XML arrives with a null root and success true.
  virtual void xmlLoaderFinished(XMLNode* root, QvString* url, bool success) = 0;
};

// Fetches XML from a local file, the bundle or an address and hands the root to its delegate:
// at once for files, on a later main-thread turn for addresses.
class XMLDomLoader : public Loader, public LoaderDelegate {
 public:
  static XMLDomLoader* create();
  void dealloc() override;

  void loadUrl(QvString* requestUrl) override;
  void loadUrlWithBasicAuth(QvString* requestUrl, QvString* user, QvString* password) override;
  void loaderFinishedWithLoader(Loader*) override {}
  void loaderFinished(QvData* received, QvString* source, bool success) override;
  virtual void loadFile(QvString* path);
  // A file of the application bundle, by name.
  virtual void loadBundleFile(QvString* fileName);

  XMLDocument* document = nullptr;  // of the last successful load
  XMLDomLoaderDelegate* xmlDelegate = nullptr;
};

// Accepts downloaded configuration only with the right signature (see SignedXml.h); anything
// else reaches the delegate as a null root with success false, like a failed download, and is
// never written over the cached copy.
class HashedXMLDomLoader : public XMLDomLoader {
 public:
  // The owner of the signed documents supplies the secret.
  class PasswordGenerator {
   public:
    virtual ~PasswordGenerator() = default;
    virtual QvString* getPassword() = 0;
  };

  static HashedXMLDomLoader* createWithPasswordGenerator(PasswordGenerator* generator);
  virtual HashedXMLDomLoader* initWithPasswordGenerator(PasswordGenerator* generator);

  void loaderFinished(QvData* received, QvString* source, bool success) override;

  PasswordGenerator* passwordGenerator = nullptr;  // not retained
  // Why the last answer was accepted or refused.
  SignedXmlVerdict lastVerdict = SignedXmlVerdict::kNoData;

 protected:
  bool mayCacheAnswer(const QvData* received) override;

 private:
  SignedXmlVerdict verify(const QvData* received);
};
