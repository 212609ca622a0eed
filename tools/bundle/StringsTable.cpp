/*
 * Turns the authored strings text into a table of entries and writes that table out as XML. The
 * parser carries the current entry number from line to line: an unindented numbered line opens an
 * entry with its English text, and the indented lines below it add other locales. Each text goes
 * through one storing step that unescapes it, checks its characters and refuses a duplicate.
 * Parsing stops at the first error and leaves in the table what was stored until then, so a caller
 * must heed the result. The XML writer needs at least one entry.
 */
#include "tools/bundle/StringsTable.h"

#include <sstream>

#include "qvframework/core/TextEncoding.h"

namespace Bundle {
namespace {

std::string trim(const std::string& s) {
  const std::size_t first = s.find_first_not_of(" \t\r");
  // A blank string has to leave here, since substr throws when it is given npos as its start.
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

std::string unescape(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Just the pair backslash and n is replaced; a backslash before another character, or at the
    // end, is copied as it is.
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string codePointName(char32_t c) {
  std::ostringstream name;
  name << "U+" << std::hex << std::uppercase << static_cast<uint32_t>(c);
  return name.str();
}

// Splits "<word> <rest>" at the first run of blanks.
bool splitWord(const std::string& line, std::string* word, std::string* rest) {
  const std::size_t end = line.find_first_of(" \t");
  if (end == std::string::npos) return false;
  *word = line.substr(0, end);
  *rest = trim(line.substr(end));
  return !rest->empty();
}

}  // namespace

std::string fontSetOfLanguage(const std::string& language) {
  if (language == "ko" || language == "zh" || language == "ja") return {};
  if (language == "en" || language == "ru" || language == "he") return language;
  return "eu";
}

bool parseStringsText(const std::string& text, const std::string& sourceName, const CharacterSetOf& characters,
                      StringsTable* table, std::string* error) {
  std::istringstream in(text);
  std::string line;
  int lineNumber = 0;
  int current = -1;
  // Returns false so that a caller can report and leave in one statement; lineNumber is captured
  // by reference, so the message names the line being read.
  auto fail = [&](const std::string& message) {
    *error = sourceName + ":" + std::to_string(lineNumber) + ": " + message;
    return false;
  };
  auto store = [&](const std::string& locale, const std::string& raw) {
    const std::string value = unescape(raw);
    if (const std::u32string* allowed = characters(locale)) {
      // The check runs on the unescaped text, so a written \n counts as one line feed and not as a
      // backslash and a letter.
      for (char32_t c : utf8ToUtf32(value.data(), value.size())) {
        if (c != U' ' && c != U'\n' && allowed->find(c) == std::u32string::npos) {
          return fail("the " + locale + " font has no character " + codePointName(c) + " of this text");
        }
      }
    }
    // emplace keeps the first text and reports the clash. Entry numbers only grow, so a clash
    // comes from within one entry, such as an indented "en" line below the entry's own English
    // text.
    if (!table->entries[current].emplace(locale, value).second) return fail("a second " + locale + " text of entry " + std::to_string(current));
    return true;
  };
  while (std::getline(in, line)) {
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (trim(line).empty() || trim(line)[0] == '#') continue;
    std::string word, rest;
    // Taken from the raw line, because the trimmed copy given to splitWord has lost its
    // indentation.
    const bool indented = line[0] == ' ' || line[0] == '\t';
    if (!splitWord(trim(line), &word, &rest)) return fail("expected a word and a text");
    if (word == "locales" && !indented) {
      std::istringstream list(rest);
      std::string locale;
      while (std::getline(list, locale, ',')) table->locales.push_back(trim(locale));
      continue;
    }
    if (table->locales.empty()) return fail("the locales line must come first");
    if (indented) {
      if (current < 0) return fail("a locale text before the first entry");
      bool listed = false;
      for (const std::string& locale : table->locales) listed = listed || locale == word;
      if (!listed) return fail("locale " + word + " is not in the locales line");
      if (!store(word, rest)) return false;
      continue;
    }
    // Five digits at most, so std::stoi cannot overflow.
    if (word.find_first_not_of("0123456789") != std::string::npos || word.size() > 5) return fail("expected an entry number");
    const int entry = std::stoi(word);
    // Numbers must rise but may skip: 3 may follow 1. The start value -1 lets entry 0 be the
    // first.
    if (entry <= current) return fail("entry " + word + " does not follow entry " + std::to_string(current));
    current = entry;
    if (!store("en", rest)) return false;
  }
  if (table->entries.empty()) return fail("no entries");
  return true;
}

std::string stringsXml(const StringsTable& table) {
  std::string locales;
  for (const std::string& locale : table.locales) locales += (locales.empty() ? "" : ",") + locale;
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<strings locales=\"" + xmlEscape(locales) + "\">\n";
  // rbegin must not be dereferenced on an empty map, so the table needs an entry.
  const int last = table.entries.rbegin()->first;
  // Gaps are written too, so that an element's position equals its entry number: entries 0 and 2
  // give three elements.
  for (int entry = 0; entry <= last; ++entry) {
    xml += "<s>";
    const auto found = table.entries.find(entry);
    if (found == table.entries.end() || !found->second.count("en")) xml += "<en>Text " + std::to_string(entry) + "</en>";
    if (found != table.entries.end()) {
      for (const std::string& locale : table.locales) {
        const auto text = found->second.find(locale);
        if (text != found->second.end()) xml += "<" + locale + ">" + xmlEscape(text->second) + "</" + locale + ">";
      }
    }
    xml += "</s>\n";
  }
  xml += "</strings>\n";
  return xml;
}

}  // namespace Bundle
