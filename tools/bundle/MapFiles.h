#pragma once

#include <string>
#include <utility>
#include <vector>

// The bundle's "maps/" folder: the level files we author, copied as they are, and the master
// game design document, made of the design files (one per object family) in name order.
namespace Bundle {

struct MapFile {
  std::string name;  // under maps/
  std::string text;
};

// The files of maps/ from assets/levels/ (level files) and assets/levels/design/ (design files);
// false with a message naming the file when one cannot be read or is not well-formed XML.
bool collectMapFiles(const std::string& levelsDirectory, std::vector<MapFile>* files, std::string* error);

// The documents of assets/levels/signed/ (the world map), to be signed into maps/; false with a
// message naming the file when one cannot be read or is not well-formed XML.
bool collectSignedMapFiles(const std::string& signedDirectory, std::vector<MapFile>* files, std::string* error);

// The design document: every layer of every design file, in the order given.
bool combineDesignFiles(const std::vector<std::pair<std::string, std::string>>& namedTexts, std::string* document,
                        std::string* error);

}  // namespace Bundle
