/*
 * Reads the catalogue's text files into one CatalogueData and refuses the whole set at the first
 * error. Each loader takes its file as split lines, checks what a single line can show and appends
 * to the data; checkAgreement then compares entries across lines and files. Errors travel as
 * DataError, thrown mostly through Line::fail, and loadCatalogueData turns them into a message and
 * a false result. Order matters within the files: size lines come before glyph widths, filetype
 * lines before the images that use them, and resource ids equal their positions, so later code
 * indexes resources by id.
 */
#include "tools/catalogue/CatalogueData.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <tuple>

#include "game/resources/ResolutionClasses.h"
#include "qvframework/core/TextEncoding.h"

namespace Catalogue {

namespace {

// Reported as "file:line: message".
struct DataError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// One data line with its place in the file. It owns its words, so references from word() last only
// as long as the Line does.
struct Line {
  std::string where;
  std::vector<std::string> words;

  // Bounds-checked access: a line that is too short becomes a reported error, so parsers can ask
  // for a word without checking the count first.
  const std::string& word(std::size_t i) const {
    if (i >= words.size()) fail("expected more words");
    return words[i];
  }
  // Being noreturn, it lets callers go on after a failed check without a return of their own.
  [[noreturn]] void fail(const std::string& message) const { throw DataError(where + ": " + message); }
};

// The lines of a data file that carry something, split at blanks.
std::vector<Line> readLines(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw DataError(path + ": cannot be read");
  std::vector<Line> lines;
  std::string text;
  // The number counts blank and comment lines too, so a message points at the real line of the
  // file.
  for (int number = 1; std::getline(in, text); ++number) {
    std::istringstream words(text);
    Line line{path + ":" + std::to_string(number), {}};
    for (std::string word; words >> word;) line.words.push_back(word);
    // Emptiness is tested first because words[0] would not exist; a word read by >> has at least
    // one character. Only a '#' at the start of the first word makes a comment, so '#' can still
    // stand as a glyph's character further along.
    if (line.words.empty() || line.words[0][0] == '#') continue;
    lines.push_back(std::move(line));
  }
  return lines;
}

// Accepts the text only if the number uses all of it, so "12a" fails. The limit of a million
// either way also catches overflow, since strtol then returns the largest or smallest long, and it
// keeps the cast to int exact.
int parseInt(const Line& line, const std::string& text) {
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || value < -1000000 || value > 1000000) line.fail("not a whole number: " + text);
  return static_cast<int>(value);
}

// As in parseInt, the number must use up the whole word; the empty text is tested separately
// because strtof would stop at its end at once.
float parseFloat(const Line& line, const std::string& text) {
  char* end = nullptr;
  const float value = std::strtof(text.c_str(), &end);
  if (text.empty() || *end != '\0') line.fail("not a number: " + text);
  return value;
}

// "WxH".
FrameSize parseSize(const Line& line, const std::string& text) {
  // Splits at the first 'x': "640x960" gives 640 and 960. A second 'x' stays in the height and
  // fails in parseInt.
  const std::size_t x = text.find('x');
  if (x == std::string::npos) line.fail("expected WxH: " + text);
  FrameSize size{parseInt(line, text.substr(0, x)), parseInt(line, text.substr(x + 1))};
  if (size.width < 1 || size.height < 1) line.fail("a frame needs a positive size: " + text);
  return size;
}

// Reads a comma-separated list such as "2,1,5", keeping the order as written; checkClasses depends
// on that order.
std::vector<int> parseIntList(const Line& line, const std::string& text) {
  std::vector<int> values;
  for (const std::string& piece : splitString(text, ',')) values.push_back(parseInt(line, piece));
  if (values.empty()) line.fail("empty list");
  return values;
}

// "key=value" words after the first; every key must be known.
std::map<std::string, std::string> parseKeyValues(const Line& line, const std::set<std::string>& keys) {
  std::map<std::string, std::string> values;
  for (std::size_t i = 1; i < line.words.size(); ++i) {
    // Only the first '=' separates, so a value may contain further ones: "kerning=a=b" has the
    // value "a=b". Blanks cannot occur in a value, because the line was split at them.
    const std::size_t equals = line.words[i].find('=');
    if (equals == std::string::npos) line.fail("expected key=value: " + line.words[i]);
    const std::string key = line.words[i].substr(0, equals);
    if (!keys.count(key)) line.fail("unknown key: " + key);
    values[key] = line.words[i].substr(equals + 1);
  }
  // Unknown keys were refused above, so equal counts mean that each key is present. A key given
  // twice counts once, and its last value stays.
  if (values.size() != keys.size()) line.fail("every key of the line must be given");
  return values;
}

// Upper case letters, digits and single underscores, starting with a letter: "A_1" passes, "A__1"
// and "A_" do not. Double underscores are reserved in C++.
bool isIdentifier(const std::string& text) {
  if (text.empty() || !std::isupper(static_cast<unsigned char>(text[0]))) return false;
  if (text.find("__") != std::string::npos || text.back() == '_') return false;
  return std::all_of(text.begin(), text.end(), [](char c) {
    return std::isupper(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) || c == '_';
  });
}

// Turns free text into the upper case form used in constants. Each run of other characters becomes
// one underscore, and none is left at either end: "menu--bg.2" gives "MENU_BG_2". The result can
// be empty or start with a digit, so callers put the kind's word in front.
std::string upperIdentifier(const std::string& text) {
  std::string out;
  for (char c : text) {
    const bool keep = std::isalnum(static_cast<unsigned char>(c));
    if (keep) out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    else if (!out.empty() && out.back() != '_') out += '_';
  }
  while (!out.empty() && out.back() == '_') out.pop_back();
  return out;
}

// Maps a format's name to the number stored for it. Image lines and the fonts' header share this
// table, so a new format added here is accepted in both.
int pixelFormatOf(const Line& line, const std::string& name) {
  static const std::map<std::string, int> formats = {{"RGBA8888", 0}, {"RGB565", 1}, {"RGBA4444", 2}, {"PVRTC4", 6}};
  const auto found = formats.find(name);
  if (found == formats.end()) line.fail("unknown pixel format: " + name);
  return found->second;
}

// Any other word is an error, so a misspelt "linear" cannot pass as nearest.
bool linearFilteringOf(const Line& line, const std::string& word) {
  if (word != "linear" && word != "nearest") line.fail("filtering is linear or nearest: " + word);
  return word == "linear";
}

// The word chooses the RESOURCE_ constant, and that constant decides in checkClasses and
// parseResource which classes and fields the line may have.
int kindOf(const Line& line, const std::string& word) {
  static const std::map<std::string, int> kinds = {
      {"image", RESOURCE_IMAGE}, {"font", RESOURCE_FONT_IMAGE}, {"sound", RESOURCE_SOUND},
      {"music", RESOURCE_MUSIC}, {"data", RESOURCE_DATA},       {"strings", RESOURCE_STRINGS},
      {"element", RESOURCE_ELEMENT}};
  const auto found = kinds.find(word);
  if (found == kinds.end()) line.fail("unknown kind: " + word);
  return found->second;
}

// Class 0 alone, or classes 2, 1 and 5 in that order, class 2 always among them.
void checkClasses(const Line& line, const Resource& resource) {
  const std::vector<int>& classes = resource.classes;
  const bool unclassed = classes == std::vector<int>{RESOLUTION_NONE};
  const std::vector<int> order = {RESOLUTION_640_960, RESOLUTION_320_480, RESOLUTION_1536_2048};
  // The loop below walks the allowed order once without going back. For 2,5 it matches 2, skips 1
  // and matches 5; for 2,5,1 the order is used up when 1 comes, so the list fails. A repeated
  // class fails the same way.
  bool ordered = !classes.empty() && classes[0] == RESOLUTION_640_960;
  std::size_t next = 0;
  for (int resolutionClass : classes) {
    while (next < order.size() && order[next] != resolutionClass) ++next;
    if (next == order.size()) ordered = false;
    else ++next;
  }
  switch (resource.kind) {
    case RESOURCE_ELEMENT:
      if (classes != std::vector<int>{RESOLUTION_640_960}) line.fail("an element file has class 2 alone");
      break;
    case RESOURCE_SOUND:
    case RESOURCE_MUSIC:
    case RESOURCE_STRINGS:
      if (!unclassed) line.fail("this kind has class 0 alone");
      break;
    case RESOURCE_DATA:
      if (!unclassed && !ordered) line.fail("classes are 0 alone or 2, 1, 5 in that order");
      break;
    // Images and fonts come here.
    default:
      if (!ordered) line.fail("classes are 2, 1, 5 in that order, class 2 first");
  }
}

// Called with the complete name, suffix and extension included, because the length limit applies
// to the name as a whole.
void checkFileName(const Line& line, const std::string& name) {
  const bool plain = std::all_of(name.begin(), name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.';
  });
  if (!plain) line.fail("file names hold letters, digits, '_' and '.' only: " + name);
  if (name.size() > 37) line.fail("file name longer than 37 characters: " + name);
}

// Builds one resource from "id kind file classes fields...". The optional words are taken off the
// end first, so that the remaining fields can be checked by position and count. Ids and file names
// are compared with other lines later, in loadResources and checkAgreement.
Resource parseResource(const Line& line) {
  Resource resource;
  resource.id = parseInt(line, line.word(0));
  resource.kindWord = line.word(1);
  resource.kind = kindOf(line, resource.kindWord);
  const std::string& file = line.word(2);
  resource.classes = parseIntList(line, line.word(3));
  checkClasses(line, resource);
  // word(3) above has already thrown if there are fewer than four words, so this start is within
  // the vector.
  std::vector<std::string> fields(line.words.begin() + 4, line.words.end());
  // The name must be the last word and "paid" the one before it. With the two swapped, name= stays
  // among the fields and the line is refused.
  if (!fields.empty() && fields.back().rfind("name=", 0) == 0) {
    resource.constantName = fields.back().substr(5);
    if (!isIdentifier(resource.constantName)) line.fail("not an identifier: " + resource.constantName);
    fields.pop_back();
  }
  if (!fields.empty() && fields.back() == "paid") {
    resource.paidOnly = true;
    fields.pop_back();
  }
  // An absent resource keeps its id, so the ids after it do not shift, but it has no file name.
  // Its default constant uses the id to be unique: a sound with id 12 becomes SOUND_ABSENT_12.
  if (file == "absent") {
    resource.absent = true;
    if (!fields.empty()) line.fail("an absent resource has no fields");
    if (resource.constantName.empty()) {
      resource.constantName = upperIdentifier(resource.kindWord) + "_ABSENT_" + std::to_string(resource.id);
    }
    return resource;
  }
  // The last dot separates, so "a.b.png" has the base "a.b" and the extension ".png", dot
  // included. A dot in first place would leave the base empty.
  const std::size_t dot = file.rfind('.');
  if (dot == std::string::npos || dot == 0) line.fail("a file name needs a base and an extension: " + file);
  resource.baseName = file.substr(0, dot);
  resource.extension = file.substr(dot);
  if (resource.constantName.empty()) {
    // An image "back_03.png" becomes IMAGE_BACK_03. Two base names can yield the same constant;
    // checkAgreement reports that, and a name= word on the line resolves it.
    resource.constantName = upperIdentifier(resource.kindWord) + "_" + upperIdentifier(resource.baseName);
  }
  if (resource.kind == RESOURCE_FONT_IMAGE) {
    if (fields.size() != 2) line.fail("a font has a size and a character set");
    resource.fontSize = fields[0];
    resource.characterSet = fields[1];
  } else if (resource.kind == RESOURCE_IMAGE) {
    if (fields.size() < 4) line.fail("an image has a pixel format, filtering, frame and quad count");
    resource.pixelFormat = pixelFormatOf(line, fields[0]);
    resource.linearFiltering = linearFilteringOf(line, fields[1]);
    // With "none" the frame stays unset, and then neither frames for other classes nor pinned
    // offsets are allowed.
    resource.hasFrame = fields[2] != "none";
    if (resource.hasFrame) resource.frame = parseSize(line, fields[2]);
    resource.quadCount = parseInt(line, fields[3]);
    if (resource.quadCount < 1 || resource.quadCount > 65535) line.fail("an image has 1 to 65535 quads");
    // Fields from the fifth on replace the computed frame of one class, as in "1=300x480".
    for (std::size_t i = 4; i < fields.size(); ++i) {
      const std::size_t equals = fields[i].find('=');
      if (equals == std::string::npos) line.fail("expected class=WxH: " + fields[i]);
      const int resolutionClass = parseInt(line, fields[i].substr(0, equals));
      const bool listed = std::count(resource.classes.begin(), resource.classes.end(), resolutionClass) > 0;
      // Class 2 is refused here because its frame is the main one, given in the third field.
      if (!resource.hasFrame || resolutionClass == RESOLUTION_640_960 || !listed) {
        line.fail("a frame of another class needs a frame and one of the image's other classes");
      }
      resource.otherFrames[resolutionClass] = parseSize(line, fields[i].substr(equals + 1));
    }
  } else if (!fields.empty()) {
    line.fail("this kind has no fields");
  }
  // The name differs by class through its suffix, so each variant is checked against the length
  // limit.
  for (int resolutionClass : resource.classes) checkFileName(line, resource.fileName(resolutionClass));
  return resource;
}

// Reads filetype, family and resource lines, told apart by their first word; a line with any other
// first word is taken as a resource, so a misspelt keyword fails as a bad number.
void loadResources(const std::string& path, CatalogueData* data) {
  for (const Line& line : readLines(path)) {
    const std::string& first = line.word(0);
    if (first == "filetype") {
      if (line.words.size() != 5) line.fail("filetype: extension, reserved, reserved4, useClassScale");
      data->imageFileTypes.push_back({line.word(1), parseInt(line, line.word(2)), parseInt(line, line.word(3)),
                                      parseInt(line, line.word(4))});
    } else if (first == "family") {
      if (line.words.size() != 4) line.fail("family: name, first id, count");
      SoundFamily family{line.word(1), parseInt(line, line.word(2)), parseInt(line, line.word(3))};
      if (!isIdentifier(family.name) || family.count < 1) line.fail("a family needs a name and a count");
      // The range of ids is not checked here, because the family's resources may come further
      // down; checkAgreement does it.
      data->soundFamilies.push_back(family);
    } else {
      Resource resource = parseResource(line);
      // The next id must equal the current size, which makes resources[id] the resource with that
      // id. Much of the code relies on this instead of searching.
      if (resource.id != static_cast<int>(data->resources.size())) {
        line.fail("ids must run from 0 without a gap; expected " + std::to_string(data->resources.size()));
      }
      // Looks only at filetype lines read so far, so they must stand above the images that use
      // them.
      if (resource.kind == RESOURCE_IMAGE && !resource.absent && !data->imageFileType(resource.extension)) {
        line.fail("no filetype line for " + resource.extension);
      }
      data->resources.push_back(std::move(resource));
    }
  }
  if (data->resources.empty()) throw DataError(path + ": no resources");
}

// Reads three consecutive words from `first` on, one for each slot of ClassWidths. Box heights go
// through here too.
ClassWidths parseWidths(const Line& line, std::size_t first) {
  ClassWidths widths{};
  for (std::size_t i = 0; i < widths.size(); ++i) {
    widths[i] = parseInt(line, line.word(first + i));
    if (widths[i] < 1) line.fail("a box is at least one pixel wide");
  }
  return widths;
}

// Three widths per font size, the sizes in the order of their size lines, from word `first` on.
std::map<std::string, ClassWidths> parseSizeWidths(const Line& line, std::size_t first, const FontData& fonts) {
  // The count must match exactly: a glyph line with two sizes has 3 + 3 * 2 = 9 words. A size line
  // added to the file therefore needs three more widths on each glyph and repeat line below it.
  if (fonts.sizeOrder.empty() || line.words.size() != first + 3 * fonts.sizeOrder.size()) {
    line.fail("expected three widths for each size line given before");
  }
  std::map<std::string, ClassWidths> widths;
  for (std::size_t i = 0; i < fonts.sizeOrder.size(); ++i) widths[fonts.sizeOrder[i]] = parseWidths(line, first + 3 * i);
  return widths;
}

// Fills the font data in file order. Glyph and repeat lines are read against the sizes known so
// far, so moving a size line below them changes how many widths they must have.
void loadFonts(const std::string& path, FontData* fonts) {
  for (const Line& line : readLines(path)) {
    const std::string& first = line.word(0);
    if (first == "header") {
      auto values =
          parseKeyValues(line, {"reserved", "format", "reserved4", "filter", "classScale", "kerning"});
      fonts->reserved = parseInt(line, values["reserved"]);
      fonts->pixelFormat = pixelFormatOf(line, values["format"]);
      fonts->reserved4 = parseInt(line, values["reserved4"]);
      fonts->linearFiltering = linearFilteringOf(line, values["filter"]);
      fonts->useClassScale = parseFloat(line, values["classScale"]);
      fonts->kerningPairs = utf8ToUtf32(values["kerning"]);
    } else if (first == "size") {
      if (line.words.size() != 8) line.fail("size: name, three spacings, three box heights");
      FontSize size{line.word(1), parseFloat(line, line.word(2)), parseFloat(line, line.word(3)),
                    parseFloat(line, line.word(4)), parseWidths(line, 5)};
      // A second line would put the name into sizeOrder twice and shift the columns of each width
      // line after it.
      if (fonts->sizes.count(size.name)) line.fail("a second size line for " + size.name);
      fonts->sizes[size.name] = size;
      fonts->sizeOrder.push_back(size.name);
    } else if (first == "set") {
      if (line.words.size() != 3) line.fail("set: name and characters");
      fonts->characterSets[line.word(1)] = utf8ToUtf32(line.word(2));
    } else if (first == "glyph") {
      const std::string& code = line.word(1);
      if (code.rfind("U+", 0) != 0) line.fail("a glyph starts with its code point, U+XXXX");
      char* end = nullptr;
      const char32_t unit = static_cast<char32_t>(std::strtoul(code.c_str() + 2, &end, 16));
      // The size test catches a bare "U+", where strtoul reads nothing and yet stops at the end of
      // the text.
      if (code.size() < 3 || *end != '\0') line.fail("not a code point: " + code);
      // The character is written out next to its code as a cross-check: "U+0041" must be followed
      // by "A" and nothing else.
      if (utf8ToUtf32(line.word(2)) != std::u32string(1, unit)) line.fail("the character does not match " + code);
      if (fonts->glyphWidths.count(unit)) line.fail("a second glyph line for " + code);
      fonts->glyphWidths[unit] = parseSizeWidths(line, 3, *fonts);
    } else if (first == "repeat") {
      const int index = parseInt(line, line.word(2));
      // The key is a set's name and a position in it, giving that box widths apart from its
      // character's own. The set may be defined later, so checkAgreement tests the position.
      fonts->repeatWidths[{line.word(1), index}] = parseSizeWidths(line, 3, *fonts);
    } else {
      line.fail("unknown line: " + first);
    }
  }
}

// A list line opens a list, and the constants after it belong to that list until the next one
// starts.
void loadPartNames(const std::string& path, CatalogueData* data) {
  for (const Line& line : readLines(path)) {
    if (line.word(0) == "list") {
      PartNameList list;
      list.number = parseInt(line, line.word(1));
      if (line.word(2) != "serves") line.fail("list <n> serves <ids> names <count>");
      std::size_t i = 3;
      for (; i < line.words.size() && line.words[i] != "names"; ++i) list.elementIds.push_back(parseInt(line, line.words[i]));
      // "names" and the count must be the last two words. In "list 1 serves 4 5 names 3" the loop
      // stops at i = 5 and the line has 7 words. Without "names" i reaches the end and the test
      // fails as well.
      if (i + 2 != line.words.size() || list.elementIds.empty()) line.fail("list <n> serves <ids> names <count>");
      list.nameCount = parseInt(line, line.words[i + 1]);
      data->partNameLists.push_back(list);
    } else {
      if (data->partNameLists.empty()) line.fail("a constant before the first list");
      if (line.words.size() != 2 || !isIdentifier(line.word(0))) line.fail("expected IDENTIFIER and part name");
      const std::string& text = line.word(1);
      // Bytes of multi-byte UTF-8 characters fail whether char is signed or not: they are negative
      // in one case and above 0x7F in the other.
      if (!std::all_of(text.begin(), text.end(), [](char c) { return c > ' ' && c < 0x7F; })) {
        line.fail("part names are printable ASCII: " + text);
      }
      PartNameList& list = data->partNameLists.back();
      list.constants.push_back({line.word(0), text});
      // Only an excess is an error; a list may name fewer constants than its count.
      if (static_cast<int>(list.constants.size()) > list.nameCount) line.fail("more constants than names in the list");
    }
  }
}

// The four words from `first` on are x, y, width and height, in that order.
AtlasQuadRect parseRect(const Line& line, std::size_t first) {
  return {parseFloat(line, line.word(first)), parseFloat(line, line.word(first + 1)),
          parseFloat(line, line.word(first + 2)), parseFloat(line, line.word(first + 3))};
}

// Reads one file of atlas values and appends to what is there, so the fixed and the override file
// use the same syntax and end up in the same lists. Whether the ids, classes and quad indices
// exist is left to checkAgreement.
void loadAtlasValues(const std::string& path, CatalogueData* data) {
  for (const Line& line : readLines(path)) {
    if (line.words.size() < 4) line.fail("expected a kind, an id, a class and an index");
    const int id = parseInt(line, line.word(1));
    const int resolutionClass = parseInt(line, line.word(2));
    if (line.word(0) == "glyph") {
      const int index = parseInt(line, line.word(3));
      if (line.words.size() != 8) line.fail("glyph <font id> <class> <index> X Y W H");
      data->glyphChecks.push_back({id, resolutionClass, index, parseRect(line, 4), line.where});
      continue;
    }
    if (line.word(0) != "quad") line.fail("unknown line: " + line.word(0));
    // One index, or a range FIRST-LAST whose quads all take the same values.
    const std::string& indices = line.word(3);
    // The search starts at the second character, so a leading minus sign is not taken for the
    // range's dash. "4-7" gives 4 and 7; "4" has no dash, and first and last are both 4.
    const std::size_t dash = indices.find('-', 1);
    const int first = parseInt(line, indices.substr(0, dash));
    const int last = dash == std::string::npos ? first : parseInt(line, indices.substr(dash + 1));
    if (last < first) line.fail("a range of quads runs upward: " + indices);
    QuadPin pin;
    pin.id = id;
    pin.resolutionClass = resolutionClass;
    pin.where = line.where;
    // Each part moves i past its keyword and its numbers: five words for rect, three for size or
    // offset. A part cut short fails in word().
    for (std::size_t i = 4; i < line.words.size();) {
      const std::string& what = line.words[i];
      if (what == "rect") {
        pin.hasRect = true;
        pin.rect = parseRect(line, i + 1);
        i += 5;
      } else if (what == "size") {
        pin.hasSize = true;
        pin.rect.width = parseFloat(line, line.word(i + 1));
        pin.rect.height = parseFloat(line, line.word(i + 2));
        i += 3;
      } else if (what == "offset") {
        pin.hasOffset = true;
        pin.offset = {parseFloat(line, line.word(i + 1)), parseFloat(line, line.word(i + 2))};
        i += 3;
      } else {
        line.fail("expected rect, size or offset: " + what);
      }
    }
    // Both write pin.rect, so the later one would silently replace the other's width and height.
    if (pin.hasRect && pin.hasSize) line.fail("rect already gives the size");
    if ((pin.hasRect || pin.hasSize) && (pin.rect.width < 1 || pin.rect.height < 1)) {
      line.fail("a quad is at least one pixel wide and high");
    }
    // The pin itself serves as the loop counter: each pass stores a copy with its own index, so
    // "4-7" adds four pins with the same values and the same place for messages.
    for (pin.index = first; pin.index <= last; ++pin.index) data->quadPins.push_back(pin);
  }
}

// The checks that need more than one line or file.
void checkAgreement(const CatalogueData& data) {
  const FontData& fonts = data.fonts;
  // Constants of resources, sound families and parts go into one set, so a name may occur only
  // once across the three.
  std::set<std::string> fileNames, identifiers;
  for (const Resource& resource : data.resources) {
    const std::string where = "resources.txt: id " + std::to_string(resource.id);
    for (int resolutionClass : resource.classes) {
      // insert() reports whether the name was new, so one call both tests and records it. The
      // resource's own variants are compared with each other as well.
      if (!resource.absent && !fileNames.insert(resource.fileName(resolutionClass)).second) {
        throw DataError(where + ": file name used twice: " + resource.fileName(resolutionClass));
      }
    }
    // Stands before the test for absence because absent resources have constants too.
    if (!identifiers.insert(resource.constantName).second) throw DataError(where + ": constant used twice");
    if (resource.absent) continue;
    if (resource.kind != RESOURCE_FONT_IMAGE) continue;
    const auto size = fonts.sizes.find(resource.fontSize);
    const auto set = fonts.characterSets.find(resource.characterSet);
    if (size == fonts.sizes.end() || set == fonts.characterSets.end()) {
      throw DataError(where + ": unknown font size or character set");
    }
    for (std::size_t i = 0; i < set->second.size(); ++i) {
      const char32_t unit = set->second[i];
      if (unit == U' ') throw DataError(where + ": a character set holds no space");
      const auto glyph = fonts.glyphWidths.find(unit);
      // The glyph may be known and still lack this size, namely when the size line came after the
      // glyph line.
      if (glyph == fonts.glyphWidths.end() || !glyph->second.count(resource.fontSize)) {
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(unit));
        throw DataError(where + ": no glyph widths for " + code + " in " + resource.fontSize);
      }
    }
  }
  for (const auto& [key, widths] : fonts.repeatWidths) {
    const auto set = fonts.characterSets.find(key.first);
    // The position must hold a character that occurs earlier in the set. In "ABCA" position 3
    // qualifies, since 'A' is first found at 0; position 0 never does, being a first occurrence.
    const bool repeated = set != fonts.characterSets.end() && key.second > 0 &&
                          key.second < static_cast<int>(set->second.size()) &&
                          set->second.find(set->second[key.second]) < static_cast<std::size_t>(key.second);
    if (!repeated) throw DataError("fonts.txt: repeat " + key.first + " " + std::to_string(key.second) + " is no later box of a repeated character");
  }
  for (const SoundFamily& family : data.soundFamilies) {
    // The last id is inclusive: first 10 and count 3 cover 10, 11 and 12.
    const int last = family.first + family.count - 1;
    for (int id = family.first; id <= last; ++id) {
      // The bounds are tested before any indexing. The first pass checks family.first itself, so
      // later passes can compare their kind with it; sounds and music cannot be mixed in a family.
      const bool ok = id >= 0 && id < static_cast<int>(data.resources.size()) && !data.resources[id].absent &&
                      data.resources[id].kind == data.resources[family.first].kind &&
                      (data.resources[id].kind == RESOURCE_SOUND || data.resources[id].kind == RESOURCE_MUSIC);
      if (!ok) throw DataError("resources.txt: family " + family.name + " needs consecutive present sounds");
    }
    if (!identifiers.insert("SOUND_FAMILY_" + family.name).second) throw DataError("resources.txt: family " + family.name + " twice");
  }
  // Collects the element ids that lists serve. It refuses an id served twice here, and further
  // down it finds the element files that no list serves.
  std::set<int> served;
  for (const PartNameList& list : data.partNameLists) {
    for (int id : list.elementIds) {
      const bool element = id >= 0 && id < static_cast<int>(data.resources.size()) && !data.resources[id].absent &&
                           data.resources[id].kind == RESOURCE_ELEMENT;
      if (!element || !served.insert(id).second) {
        throw DataError("part_names.txt: list " + std::to_string(list.number) + " serves " + std::to_string(id) +
                        ", which is no element file or served twice");
      }
    }
    for (const PartNameConstant& constant : list.constants) {
      if (!identifiers.insert(constant.identifier).second) {
        throw DataError("part_names.txt: " + constant.identifier + " is used twice");
      }
    }
  }
  for (const Resource& resource : data.resources) {
    if (!resource.absent && resource.kind == RESOURCE_ELEMENT && !served.count(resource.id)) {
      throw DataError("part_names.txt: element file " + std::to_string(resource.id) + " is in no list");
    }
  }
  // Pins from both atlas files meet in this set, so an override cannot replace a fixed value: a
  // quad pinned in each is an error.
  std::set<std::tuple<int, int, int>> pinned;
  for (const QuadPin& pin : data.quadPins) {
    const bool image = pin.id >= 0 && pin.id < static_cast<int>(data.resources.size()) &&
                       !data.resources[pin.id].absent && data.resources[pin.id].kind == RESOURCE_IMAGE;
    const Resource* resource = image ? &data.resources[pin.id] : nullptr;
    // The null test comes first and protects the uses of resource after it. A pin needs an image
    // that is present, a class which that image lists and an index below its quad count.
    if (!resource || std::count(resource->classes.begin(), resource->classes.end(), pin.resolutionClass) == 0 ||
        pin.index < 0 || pin.index >= resource->quadCount) {
      throw DataError(pin.where + ": no such quad");
    }
    if (pin.hasOffset && !resource->hasFrame) throw DataError(pin.where + ": an image without a frame has no offsets");
    if (!pinned.insert({pin.id, pin.resolutionClass, pin.index}).second) {
      throw DataError(pin.where + ": this quad is pinned already");
    }
  }
  for (const GlyphCheck& check : data.glyphChecks) {
    const bool font = check.fontId >= 0 && check.fontId < static_cast<int>(data.resources.size()) &&
                      !data.resources[check.fontId].absent && data.resources[check.fontId].kind == RESOURCE_FONT_IMAGE;
    // `font` must hold before the classes are read, since it contains the bounds test for the id.
    const bool classed = font && std::count(data.resources[check.fontId].classes.begin(),
                                            data.resources[check.fontId].classes.end(), check.resolutionClass) > 0;
    if (!classed) throw DataError(check.where + ": no such font variant");
  }
}

}  // namespace

// Element files get no suffix; for other kinds the class decides it. With base "back", extension
// ".png" and a suffix "-x", the name would be "back-x.png".
std::string Resource::fileName(int resolutionClass) const {
  const char* suffix = kind == RESOURCE_ELEMENT ? "" : resolutionClassSuffix(resolutionClass);
  return baseName + suffix + extension;
}

// The frame on the resource line is for class 2. A size listed for the class wins; otherwise class
// 1 takes half, rounded up, and class 5 takes double, so 25x40 gives 13x20 and 50x80. Without a
// frame the result is a default FrameSize.
FrameSize Resource::frameOf(int resolutionClass) const {
  if (!hasFrame) return {};
  const auto listed = otherFrames.find(resolutionClass);
  if (listed != otherFrames.end()) return listed->second;
  if (resolutionClass == RESOLUTION_320_480) return {(frame.width + 1) / 2, (frame.height + 1) / 2};
  if (resolutionClass == RESOLUTION_1536_2048) return {frame.width * 2, frame.height * 2};
  return frame;
}

// The extension is compared with its dot and in exact case. The pointer refers into
// imageFileTypes, so adding to that vector can invalidate it; null means the extension is unknown.
const ImageFileType* CatalogueData::imageFileType(const std::string& extension) const {
  for (const ImageFileType& type : imageFileTypes) {
    if (type.extension == extension) return &type;
  }
  return nullptr;
}

// Null means that the quad is not pinned. checkAgreement allows one pin per quad, so the first
// match is the only one. The search is linear, and the pointer holds only while quadPins is
// unchanged.
const QuadPin* CatalogueData::quadPin(int id, int resolutionClass, int index) const {
  for (const QuadPin& pin : quadPins) {
    if (pin.id == id && pin.resolutionClass == resolutionClass && pin.index == index) return &pin;
  }
  return nullptr;
}

// measure_glyph_widths skips these characters when it measures, so they keep the widths written in
// fonts.txt.
const std::u32string kGlyphsOfToldWidths = U"!OK";

// Everything is read into a local object and moved to `out` only after the last check, so on
// failure `out` keeps its former content. checkAgreement must come last because it needs all the
// files. `error` may be null. Only DataError is caught; other exceptions, such as running out of
// memory, reach the caller.
bool loadCatalogueData(const std::string& directory, CatalogueData* out, std::string* error) {
  CatalogueData data;
  try {
    loadFonts(directory + "/fonts.txt", &data.fonts);
    loadResources(directory + "/resources.txt", &data);
    loadPartNames(directory + "/part_names.txt", &data);
    loadAtlasValues(directory + "/atlas_fixed.txt", &data);
    loadAtlasValues(directory + "/atlas_overrides.txt", &data);
    checkAgreement(data);
  } catch (const DataError& failure) {
    if (error) *error = failure.what();
    return false;
  }
  *out = std::move(data);
  return true;
}

}  // namespace Catalogue
