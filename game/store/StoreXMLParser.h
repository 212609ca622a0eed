#pragma once

#include <cstdint>

#include "game/store/StoreCategory.h"
#include "qvframework/core/QvArray.h"
#include "qvframework/core/QvObject.h"
#include "qvframework/resources/XmlDomLoader.h"

class QvDictionary;
class QvString;
class XMLNode;

// The store configuration ("store.xml", signed): the downloaded copy in the caches folder when
// it is valid, else the bundle's. Reading it refreshes the sales and builds the store's
// categories, the sales category first. Everything happens inside create.
class StoreXMLParser : public QvObject, public XMLDomLoaderDelegate, public HashedXMLDomLoader::PasswordGenerator {
 public:
  static constexpr const char* kFileName = "store.xml";
  enum State : int32_t { kTryCaches = 0, kTryBundle = 1, kFinished = 2 };

  static StoreXMLParser* create();
  StoreXMLParser* init() override;
  void dealloc() override;

  void loadNext();
  void xmlLoaderFinished(XMLNode* root, QvString* url, bool success) override;
  QvString* getPassword() override;

  // Null when neither copy was valid.
  QvArray<StoreCategory>* getCategories() const { return categories_; }
  // The accepted document's root; null when neither copy was valid.
  XMLNode* getRoot() const { return root_; }
  // Entry name -> text in the player's language.
  QvDictionary* getStrings() const { return strings_; }
  int32_t getState() const { return state_; }
  // The strings of a "strings" element for the language: its own child, else "en"; an empty own
  // child leaves the entry out.
  static QvDictionary* parseStrings(XMLNode* stringsNode, const QvString* language);

 private:
  void buildModel(XMLNode* root);

  int32_t state_ = kTryCaches;
  HashedXMLDomLoader* loader_ = nullptr;         // retained until finished
  QvArray<StoreCategory>* categories_ = nullptr;  // retained
  XMLNode* root_ = nullptr;                       // retained
  QvDictionary* strings_ = nullptr;               // retained
};
