#pragma once

#include <cstdint>

#include "qvframework/resources/ResourceRecords.h"

// The constant definitions from which buildResourceCatalogue makes the catalogue. The
// generated ResourceCatalogueData.cpp holds them; nothing else reads them.

// The literal values of a font descriptor; its two strings are made from the texts.
struct FontDefinition {
  FontDescriptor values;  // characters and kerningPairs stay null here
  const char32_t* characters = nullptr;
  const char32_t* kerningPairs = nullptr;
};

// One record of a present resource: where it is stored and what goes in it. `descriptor`
// indexes atlasDefinitions (kind 0) or fontDefinitions (kind 1); -1 for the other kinds.
struct VariantDefinition {
  ResourceVariant* record = nullptr;
  const char32_t* fileName = nullptr;
  int32_t kind = 0;
  int32_t resolutionClass = 0;
  int32_t descriptor = -1;
};

// One part-name constant and its text.
struct PartNameDefinition {
  QvString** constant = nullptr;
  const char32_t* text = nullptr;
};

// The literal values of every atlas descriptor; each one's arrays are copied when it is made.
extern const AtlasDescriptor atlasDefinitions[];
extern const int32_t atlasDefinitionCount;
extern const FontDefinition fontDefinitions[];
extern const int32_t fontDefinitionCount;
extern const VariantDefinition variantDefinitions[];
extern const int32_t variantDefinitionCount;
extern const PartNameDefinition partNameDefinitions[];
extern const int32_t partNameDefinitionCount;
