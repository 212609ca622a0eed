/*
 * Builds a tiny MP4 file in memory from two length-prefixed boxes, ftyp and then free, the second
 * carrying the name as text.
 */
#include "tools/bundle/DataFiles.h"


namespace Bundle {
namespace {

void put32be(std::vector<uint8_t>* out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out->push_back(static_cast<uint8_t>(v >> shift));
}

void box(std::vector<uint8_t>* out, const char type[5], const std::string& payload) {
  // The size counts its own 8-byte header: the 20-byte ftyp payload gives 28.
  put32be(out, static_cast<uint32_t>(8 + payload.size()));
  out->insert(out->end(), type, type + 4);
  out->insert(out->end(), payload.begin(), payload.end());
}

}  // namespace

std::vector<uint8_t> videoPlaceholder(const std::string& name) {
  std::vector<uint8_t> out;
  // Major brand, minor version, compatible brands.
  box(&out, "ftyp", std::string("isom") + std::string("\0\0\2\0", 4) + "isomiso2mp41");
  box(&out, "free", "placeholder for " + name);
  return out;
}

}  // namespace Bundle
