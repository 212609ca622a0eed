/*
 * Loads the signed store configuration through a small state machine and turns the accepted
 * document into strings, sales and categories. init starts it; loadNext asks the loader for the
 * copy the state names, and the loader answers through xmlLoaderFinished, which builds the model
 * or moves to the next state and calls loadNext again. The parser is both the loader's delegate
 * and its source of the password, so that link is cut before the loader is released.
 */
#include "game/store/StoreXMLParser.h"

#include "game/prefs/PreferenceKeys.h"
#include "game/resources/SigningSecret.h"
#include "game/store/StoreSales.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/RoadTrace.h"
#include "qvframework/core/XmlDom.h"
#include "qvframework/resources/CachesPath.h"

StoreXMLParser* StoreXMLParser::create() {
  auto* parser = new StoreXMLParser();
  qvAutorelease(parser);
  return parser->init();
}

StoreXMLParser* StoreXMLParser::init() {
  QvObject::init();
  loader_ = qvRetain(HashedXMLDomLoader::createWithPasswordGenerator(this));
  // The delegate must be set before loadNext, or the result of the first load would not reach the
  // parser.
  loader_->xmlDelegate = this;
  state_ = kTryCaches;
  loadNext();
  return this;
}

void StoreXMLParser::dealloc() {
  if (loader_) loader_->xmlDelegate = nullptr;
  qvClear(loader_);
  qvClear(categories_);
  qvClear(root_);
  qvClear(strings_);
  QvObject::dealloc();
}

QvString* StoreXMLParser::getPassword() { return QvString::createWithUtf8(Krel2::kConfigSigningSecret, -1); }

void StoreXMLParser::loadNext() {
  QvString* name = QvString::createWithUtf8(kFileName, -1);
  switch (state_) {
    case kTryCaches:
      loader_->loadFile(cachesPathForName(name));
      break;
    case kTryBundle:
      loader_->loadBundleFile(name);
      break;
    default:
      // With the loader already gone, a further call does nothing.
      if (!loader_) return;
      if (!root_) RoadTrace::storeConfig("none");
      // The loader is still reporting to us: let it go once it has returned.
      loader_->xmlDelegate = nullptr;
      qvAutorelease(loader_);
      loader_ = nullptr;
      break;
  }
}

void StoreXMLParser::xmlLoaderFinished(XMLNode* root, QvString*, bool success) {
  if (success && root) {
    RoadTrace::storeConfig(state_ == kTryCaches ? "caches" : "bundle");
    buildModel(root);
    state_ = kFinished;
  } else {
    // A failed caches copy moves the state from 0 to 1, the bundle. If that fails too, it becomes
    // 2 and loading ends with no root and no categories.
    ++state_;
  }
  loadNext();
}

QvDictionary* StoreXMLParser::parseStrings(XMLNode* stringsNode, const QvString* language) {
  QvDictionary* strings = QvDictionary::create();
  if (!stringsNode) return strings;
  QvString* nameKey = QvString::createWithUtf8("name", -1);
  QvString* english = QvString::createWithUtf8("en", -1);
  for (XMLNode* entry : *stringsNode->children) {
    QvString* name = entry->getAttribute(nameKey);
    if (!name) continue;
    XMLNode* own = language ? entry->findChild(language, false) : nullptr;
    // For "de", an entry with only an "en" child yields the English text; an entry with neither is
    // left out.
    XMLNode* chosen = own ? own : entry->findChild(english, false);
    if (!chosen || !chosen->text || chosen->text->length() == 0) continue;
    strings->setObjectForKey(QvString::createWithString(chosen->text), name);
  }
  return strings;
}

void StoreXMLParser::buildModel(XMLNode* root) {
  qvAssign(root_, root);
  Preferences* prefs = Preferences::sharedInstance;
  // Without preferences the language is null, and parseStrings then takes the English texts.
  QvString* language = prefs ? prefs->getString(PREFS_LOCALE) : nullptr;
  // The strings have to be ready before the categories, which are created with them.
  qvAssign(strings_, parseStrings(root->findChild(QvString::createWithUtf8("strings", -1), false), language));
  StoreSales::instance()->loadFromStoreXML(root);
  QvArray<StoreCategory>* categories = QvArray<StoreCategory>::create();
  categories->addObject(StoreCategory::createSpecial(root, strings_));
  for (XMLNode* child : *root->children) {
    if (child->name && child->name->toStdString() == "category") {
      categories->addObject(StoreCategory::createWithXMLNode(root, child, strings_));
    }
  }
  qvAssign(categories_, categories);
}
