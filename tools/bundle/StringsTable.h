#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

// The strings table: authored as text (assets/strings/strings.txt, its format described at its
// top) and written as the XML file the resource manager reads: a root whose "locales" attribute
// lists the locale codes, then one element per entry in entry order, holding one element per
// locale named by its code.
namespace Bundle {

struct StringsTable {
  std::vector<std::string> locales;
  // Entry number -> locale -> UTF-8 text (line breaks already turned into line feeds).
  std::map<int, std::map<std::string, std::string>> entries;
};

// The characters a locale's texts may use beyond the space and the line feed, or null when any
// character is allowed.
using CharacterSetOf = std::function<const std::u32string*(const std::string& locale)>;

// False with a message naming the line when the text does not follow the format, an entry
// comes twice or out of order, a locale is not listed, or a text uses a character outside its
// locale's set.
bool parseStringsText(const std::string& text, const std::string& sourceName, const CharacterSetOf& characters,
                      StringsTable* table, std::string* error);

// The XML file. Entries up to the highest one are all written; one without an English text
// gets "Text <entry>".
std::string stringsXml(const StringsTable& table);

// The character set of the bitmap font whose script a language is written in: "en", "ru", "he",
// and "eu" for the other Latin-script languages; empty for ko, zh and ja, which get the English
// fonts but whose own script the system's text drawing shows.
std::string fontSetOfLanguage(const std::string& language);

}  // namespace Bundle
