/*
 * Picks the record a resource id loads from and finds ids by file name. Both functions scan the
 * table the caller hands in, bounded by its count, and keep no state between calls.
 */
#include "qvframework/resources/ResourceTableLookup.h"

#include "qvframework/core/QvString.h"

namespace {

const ResourceVariant* firstOfClass(const ResourceTableEntry& entry, int32_t resolutionClass) {
  for (int32_t i = 0; i < entry.variantCount; ++i) {
    if (entry.firstVariant[i].resolutionClass == resolutionClass) return &entry.firstVariant[i];
  }
  return nullptr;
}

}  // namespace

bool chooseResourceVariant(const ResourceTableEntry* table, int32_t count, int32_t id, int32_t askedClass,
                           int32_t currentClass, const int32_t* fallbackClasses, ResourceVariant* out) {
  if (!table || id < 0 || id >= count) return false;
  const ResourceTableEntry& entry = table[id];
  if (!entry.firstVariant || entry.variantCount <= 0) return false;
  // Taken before any class is compared, so a lone file of class 2 also serves a request for class
  // 5.
  if (entry.variantCount == 1) {
    *out = entry.firstVariant[0];
    return true;
  }
  const int32_t wanted = askedClass == RESOLUTION_NONE ? currentClass : askedClass;
  const ResourceVariant* chosen = firstOfClass(entry, wanted);
  // With files of classes 2 and 5, current class 3 and fallbacks {5, 2, 0}, class 3 finds nothing
  // and 5 wins over 2.
  for (const int32_t* fallback = fallbackClasses; !chosen && fallback && *fallback != 0; ++fallback) {
    chosen = firstOfClass(entry, *fallback);
  }
  *out = chosen ? *chosen : entry.firstVariant[0];
  return true;
}

int32_t indexOfResourceFileName(const ResourceTableEntry* table, int32_t count, const QvString* name) {
  if (!table || !name) return -1;
  for (int32_t id = 0; id < count; ++id) {
    const ResourceTableEntry& entry = table[id];
    if (entry.firstVariant && entry.variantCount > 0 && QvString::equal(entry.firstVariant[0].fileName, name)) {
      return id;
    }
  }
  return -1;
}
