/*
 * Fills the catalogue and looks entries up in it. During static initialisation catalogueBuilt
 * calls buildResourceCatalogue, which walks the definition tables, writes name, kind, class and
 * descriptor into the variant records, then makes the part-name strings. The descriptor helpers
 * copy the definitions' arrays, so a record does not share them with its definition. A lookup made
 * by an earlier static initialiser would find records not yet filled.
 */
#include "game/resources/ResourceCatalogue.h"

#include <algorithm>

#include "game/resources/CatalogueDefinitions.h"
#include "qvframework/core/QvString.h"

namespace {

QvString* makeString(const char32_t* text) { return QvString::createWithUtf32(text, -1); }

// A null source gives null whatever the count, so a definition without quads gets no array.
template <class T>
T* newArrayCopy(const T* source, int32_t count) {
  if (!source) return nullptr;
  T* copy = new T[count];
  std::copy(source, source + count, copy);
  return copy;
}

// A descriptor of its own with arrays of its own. If an allocation fails, the descriptor is
// let go (the arrays already made are not) and the failure ends the start-up.
AtlasDescriptor* newAtlasDescriptor(const AtlasDescriptor& values) {
  auto* descriptor = new AtlasDescriptor();
  try {
    AtlasQuadRect* rects = newArrayCopy(values.quadRects, values.quadCount);
    AtlasQuadOffset* offsets = newArrayCopy(values.quadOffsets, values.quadCount);
    *descriptor = values;
    // The assignment above also copied the definition's own pointers; the fresh arrays must
    // replace them after it, not before.
    descriptor->quadRects = rects;
    descriptor->quadOffsets = offsets;
  } catch (...) {
    delete descriptor;
    throw;
  }
  return descriptor;
}

FontDescriptor* newFontDescriptor(const FontDefinition& definition) {
  auto* descriptor = new FontDescriptor();
  try {
    AtlasQuadRect* boxes = newArrayCopy(definition.values.quadRects, definition.values.quadCount);
    QvString* characters = makeString(definition.characters);
    QvString* kerningPairs = makeString(definition.kerningPairs);
    *descriptor = definition.values;
    descriptor->quadRects = boxes;
    descriptor->characters = characters;
    descriptor->kerningPairs = kerningPairs;
  } catch (...) {
    delete descriptor;
    throw;
  }
  return descriptor;
}

// The catalogue is complete before main runs.
const bool catalogueBuilt = (buildResourceCatalogue(), true);

}  // namespace

void buildResourceCatalogue() {
  for (int32_t i = 0; i < variantDefinitionCount; ++i) {
    const VariantDefinition& definition = variantDefinitions[i];
    ResourceVariant& record = *definition.record;
    record.fileName = makeString(definition.fileName);
    record.kind = definition.kind;
    record.resolutionClass = definition.resolutionClass;
    // The kind picks the table that descriptor indexes: 3 means atlasDefinitions[3] for an image
    // but fontDefinitions[3] for a font image. Other kinds do not read it.
    if (definition.kind == RESOURCE_IMAGE) {
      record.extra = newAtlasDescriptor(atlasDefinitions[definition.descriptor]);
    } else if (definition.kind == RESOURCE_FONT_IMAGE) {
      record.extra = newFontDescriptor(fontDefinitions[definition.descriptor]);
    } else if (definition.kind == RESOURCE_ELEMENT) {
      record.extra = new bool(false);
    }
  }
  for (int32_t i = 0; i < partNameDefinitionCount; ++i) {
    *partNameDefinitions[i].constant = makeString(partNameDefinitions[i].text);
  }
}

const ResourceTableEntry* findResourceEntry(int32_t id) {
  if (id < 0 || id >= RESOURCE_COUNT) return nullptr;
  return &resourceTable[id];
}

bool resourceHasFile(int32_t id) {
  const ResourceTableEntry* entry = findResourceEntry(id);
  // The first variant answers for the whole entry.
  return entry && entry->firstVariant[0].fileName != nullptr;
}
