#pragma once

#include <cstdint>

#include "qvframework/core/QvArray.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvObject.h"

class QvData;
class QvString;
class XMLNode;

// The texts of one language, by entry index; entries without text are null.
class LocaleSet : public QvObject {
 public:
  static LocaleSet* create();
  LocaleSet* init() override;
  void dealloc() override;

  QvArray<QvString>* strings = nullptr;
};

// A localised string table: every entry's text in each language of the table, answered in the
// player's language ("PREFS_LOCALE") with the default language ("en") as the fallback.
//
// The file: the root's "locales" attribute lists the language codes separated by ","; each child
// of the root is one entry (its position is the entry index) whose children, named by language
// code, hold the entry's text in that language.
class Strings : public QvObject {
 public:
  // The table of a parsed string file (what the resource manager builds from "strings.xml").
  virtual Strings* initWithXMLNode(XMLNode* root);
  static Strings* createWithXMLNode(XMLNode* root);
  // The table of a string file's bytes or of a file; null when it is not well-formed XML.
  static Strings* createWithXMLData(const QvData* data);
  static Strings* createWithXMLFile(const QvString* path);
  void dealloc() override;

  // The text in the player's language, else in the default one; null when neither has one.
  virtual QvString* getString(int32_t index);
  // Null when the table has no such language or entry.
  virtual QvString* getStringForLocale(int32_t index, const QvString* locale);
  virtual void parse(XMLNode* root);

  QvDictionary* localeTable = nullptr;  // language code -> LocaleSet
  LocaleSet* defaultSet = nullptr;      // held by localeTable

 private:
  static QvString* textAt(const LocaleSet* set, int32_t index);
};
