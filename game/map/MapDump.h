#pragma once

#include <string>

class MapStructure;

// The map as text, for the document's author (krel2 --dump-map): every node in document order
// with its type, side, index and level number, the ropes with their points and context points,
// the solo items and what the reading noticed.
std::string dumpMap(const MapStructure& map);
// The hero's path between two nodes by their document ids (krel2 --dump-map --path A B).
std::string dumpPath(const MapStructure& map, const std::string& fromId, const std::string& toId);
