/*
 * Gathers the XML files of the maps folder as name and text pairs. Each file is read whole and
 * parsed once just to check it, and its text is passed on unchanged. Only the design document is
 * rebuilt: the checked design texts are parsed again, merged under one root and printed. The first
 * failure stops the work, and files appended before it stay in the caller's list.
 */
#include "tools/bundle/MapFiles.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <tinyxml.h>

namespace Bundle {
namespace {

namespace fs = std::filesystem;

constexpr const char* kDesignDocument = "!_MasterGameDesignDocument.xml";

bool readWellFormed(const fs::path& path, std::string* text, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  // Streaming an empty buffer sets the fail bit, so an empty file is reported here as unreadable,
  // not as bad XML.
  if (!in || !(bytes << in.rdbuf())) {
    *error = "cannot read " + path.string();
    return false;
  }
  *text = bytes.str();
  TiXmlDocument document;
  document.Parse(text->c_str());
  if (document.Error() || !document.RootElement()) {
    *error = path.string() + " is not well-formed XML: " + (document.Error() ? document.ErrorDesc() : "no root");
    return false;
  }
  return true;
}

// The XML files of one folder, by name.
std::vector<fs::path> xmlFilesIn(const fs::path& folder) {
  std::vector<fs::path> paths;
  std::error_code ec;
  // With an error code instead of exceptions, a folder that is missing gives an empty list, not a
  // failure.
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    if (entry.is_regular_file() && entry.path().extension() == ".xml") paths.push_back(entry.path());
  }
  // Directory order is unspecified; sorting keeps the output the same from one machine to another.
  std::sort(paths.begin(), paths.end());
  return paths;
}

}  // namespace

bool combineDesignFiles(const std::vector<std::pair<std::string, std::string>>& namedTexts, std::string* document,
                        std::string* error) {
  TiXmlDocument combined;
  combined.LinkEndChild(new TiXmlDeclaration("1.0", "utf-8", ""));
  auto* root = new TiXmlElement("map");
  combined.LinkEndChild(root);
  for (const auto& [name, text] : namedTexts) {
    TiXmlDocument part;
    part.Parse(text.c_str());
    if (part.Error() || !part.RootElement()) {
      *error = "design file " + name + " is not well-formed XML";
      return false;
    }
    for (const TiXmlElement* layer = part.RootElement()->FirstChildElement(); layer;
         layer = layer->NextSiblingElement()) {
      // InsertEndChild adds a copy, so the layer outlives its part, which is destroyed at the end
      // of this round. The part's own root element is dropped.
      root->InsertEndChild(*layer);
    }
  }
  TiXmlPrinter printer;
  printer.SetIndent("  ");
  combined.Accept(&printer);
  *document = printer.Str();
  return true;
}

bool collectMapFiles(const std::string& levelsDirectory, std::vector<MapFile>* files, std::string* error) {
  const fs::path levels(levelsDirectory);
  // The listing does not descend into subfolders, so the design files are not also collected as
  // levels.
  for (const fs::path& path : xmlFilesIn(levels)) {
    std::string text;
    if (!readWellFormed(path, &text, error)) return false;
    files->push_back(MapFile{path.filename().string(), text});
  }
  std::vector<std::pair<std::string, std::string>> designs;
  for (const fs::path& path : xmlFilesIn(levels / "design")) {
    std::string text;
    if (!readWellFormed(path, &text, error)) return false;
    designs.emplace_back(path.filename().string(), text);
  }
  std::string document;
  if (!combineDesignFiles(designs, &document, error)) return false;
  // Added even when there are no design files; its root element is then empty.
  files->push_back(MapFile{kDesignDocument, document});
  return true;
}

bool collectSignedMapFiles(const std::string& signedDirectory, std::vector<MapFile>* files, std::string* error) {
  for (const fs::path& path : xmlFilesIn(signedDirectory)) {
    std::string text;
    if (!readWellFormed(path, &text, error)) return false;
    files->push_back(MapFile{path.filename().string(), text});
  }
  return true;
}

}  // namespace Bundle
