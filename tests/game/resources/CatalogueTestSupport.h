/*
 * Short readers for resourceTable that find a record by resource id and by the variant's position,
 * which is not its resolution class. Neither number is checked: the id must lie in the table and
 * the index below that id's variantCount.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/resources/ResourceCatalogue.h"
#include "qvframework/core/QvString.h"

// Reading the catalogue in tests.

inline const ResourceVariant& variantOf(int32_t id, int32_t index) { return resourceTable[id].firstVariant[index]; }

// The record's file name, or "" when it has none.
inline std::string nameOf(const ResourceVariant& variant) {
  return variant.fileName ? variant.fileName->toStdString() : std::string();
}

inline std::string nameOf(int32_t id, int32_t index) { return nameOf(variantOf(id, index)); }

inline std::vector<int32_t> classesOf(int32_t id) {
  std::vector<int32_t> classes;
  for (int32_t i = 0; i < resourceTable[id].variantCount; ++i) classes.push_back(variantOf(id, i).resolutionClass);
  return classes;
}

// The extra pointer is untyped and the cast unchecked, so the id must be an image that has a
// descriptor.
inline const AtlasDescriptor& atlasOf(int32_t id, int32_t index) {
  return *static_cast<const AtlasDescriptor*>(variantOf(id, index).extra);
}

inline const FontDescriptor& fontOf(int32_t id, int32_t index) {
  return *static_cast<const FontDescriptor*>(variantOf(id, index).extra);
}

// Truncates and converts back: 2.5 becomes 2 and differs, while -606 returns unchanged.
inline bool isWhole(float value) { return static_cast<float>(static_cast<int64_t>(value)) == value; }
