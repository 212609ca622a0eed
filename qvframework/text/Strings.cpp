/*
 * Turns string XML into one array of texts per language and answers lookups by entry position. The
 * create functions go from a path to bytes to a root node, which parse reads to fill localeTable
 * and pick defaultSet; the lookups change neither. They go through textAt, which answers null for
 * an unknown language or an index out of range, and getString then turns to the default set.
 */
#include "qvframework/text/Strings.h"

#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvData.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/XmlDom.h"

LocaleSet* LocaleSet::create() {
  auto* set = new LocaleSet();
  set->init();
  return qvAutorelease(set);
}

LocaleSet* LocaleSet::init() {
  QvObject::init();
  strings = QvArray<QvString>::newArray();
  return this;
}

void LocaleSet::dealloc() {
  qvClear(strings);
  QvObject::dealloc();
}

Strings* Strings::initWithXMLNode(XMLNode* root) {
  QvObject::init();
  localeTable = new QvDictionary();
  parse(root);
  return this;
}

Strings* Strings::createWithXMLNode(XMLNode* root) { return qvAutorelease((new Strings())->initWithXMLNode(root)); }

Strings* Strings::createWithXMLData(const QvData* data) {
  XMLDocument* document = XMLDocument::create();
  if (!document->parseData(data)) return nullptr;
  return createWithXMLNode(document->root);
}

Strings* Strings::createWithXMLFile(const QvString* path) {
  return path ? createWithXMLData(QvData::createWithContentsOfFile(path)) : nullptr;
}

void Strings::dealloc() {
  // A borrowed pointer, so it is reset and not released; the set itself goes with the table.
  defaultSet = nullptr;
  qvClear(localeTable);
  QvObject::dealloc();
}

void Strings::parse(XMLNode* root) {
  if (!root) return;
  // The languages are read first, because the entry loop below fills sets but does not create
  // them.
  QvString* locales = root->getAttribute(U"locales"_qs);
  QvArray<QvString>* codes = locales ? locales->componentsSeparatedByString(U","_qs) : nullptr;
  if (codes) {
    for (QvString* code : *codes) {
      if (!code) continue;
      // A code listed twice keeps its one set.
      auto* set = dynamic_cast<LocaleSet*>(localeTable->objectForKey(code));
      if (!set) {
        set = LocaleSet::create();
        localeTable->setObjectForKey(set, code);
      }
      if (!defaultSet) defaultSet = set;
    }
    // "en" is the fallback; a table without it falls back to its first language.
    if (auto* english = dynamic_cast<LocaleSet*>(localeTable->objectForKey(U"en"_qs))) defaultSet = english;
  }
  int32_t index = 0;
  for (XMLNode* entry : *root->getChildren()) {
    if (!entry) continue;
    for (XMLNode* text : *entry->getChildren()) {
      if (!text) continue;
      // Languages the table does not list are ignored.
      if (auto* set = dynamic_cast<LocaleSet*>(localeTable->objectForKey(text->name))) {
        set->strings->setObjectAtIndex(text->text, index);
      }
    }
    // An entry without a usable text is counted too, so later ones keep their position: if entry 1
    // has no German text, entry 2 is still stored at 2 in the German set.
    ++index;
  }
}

QvString* Strings::textAt(const LocaleSet* set, int32_t index) {
  // A set can end before the table does, since parse writes just the positions that have text.
  if (!set || index < 0 || index >= set->strings->count()) return nullptr;
  return set->strings->objectAtIndex(index);
}

QvString* Strings::getString(int32_t index) {
  if (localeTable->count() > 1 && Preferences::sharedInstance) {
    QvString* code = Preferences::sharedInstance->getString(U"PREFS_LOCALE"_qs);
    auto* chosen = code ? dynamic_cast<LocaleSet*>(localeTable->objectForKey(code)) : nullptr;
    // A missing translation falls through to the default set for this entry alone.
    if (QvString* text = textAt(chosen, index)) return text;
  }
  return textAt(defaultSet, index);
}

QvString* Strings::getStringForLocale(int32_t index, const QvString* locale) {
  return locale ? textAt(dynamic_cast<LocaleSet*>(localeTable->objectForKey(locale)), index) : nullptr;
}
