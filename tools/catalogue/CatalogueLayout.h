#pragma once

#include <string>
#include <vector>

#include "qvframework/resources/ResourceRecords.h"
#include "tools/catalogue/CatalogueData.h"

// Where every quad of every image variant and every glyph box of every font sheet lies. The
// catalogue generator writes these values into the descriptors, and the asset generator draws
// its sheets by the same calls, so the files and the catalogue always agree.
//
// Use: load the data once (loadCatalogueData on game/resources), then for each present image
// or font resource and each class of resource.classes call layoutImage or layoutFont. Both are
// deterministic: the same data give the same numbers on every machine.
namespace Catalogue {

struct ImageLayout {
  float frameWidth = -1;  // -1 x -1: the image has no frame
  float frameHeight = -1;
  std::vector<AtlasQuadRect> quadRects;
  std::vector<AtlasQuadOffset> quadOffsets;  // empty when the image has no frame
  int sheetWidth = 0;   // the smallest sheet that holds every rectangle
  int sheetHeight = 0;
};

struct FontLayout {
  std::vector<AtlasQuadRect> boxes;  // box i draws character i of the set
  int sheetWidth = 0;
  int sheetHeight = 0;
};

// Packed quads start at (2, 2) and keep 2 pixels from each other, from pinned quads and, for
// glyph boxes, from column 1024.
constexpr int kSheetBorder = 2;
constexpr int kFontSheetWidth = 1024;

// The quads of one image variant. Pinned values (atlas_fixed.txt, atlas_overrides.txt) are
// kept exactly; every other quad is cut from a grid over the class-2 frame, half a cell in
// size and centred in its cell, scaled to the class and centred in the class's own frame.
// A single quad covers the whole frame of its class and the whole sheet, from (0, 0). Pieces
// are packed in quad order in rows, around the quads whose place is pinned; a pinned
// rectangle at (0, 0) overlaps them.
ImageLayout layoutImage(const CatalogueData& data, const Resource& image, int resolutionClass);

// The glyph boxes of one font variant: boxes in set order, in rows from (2, 2), 2 pixels
// apart; a box that would end less than 2 pixels before column 1024 starts the next row.
FontLayout layoutFont(const CatalogueData& data, const Resource& font, int resolutionClass);

// Every pinned quad and checked glyph box that the layout does not give exactly, as
// messages; empty when all hold.
std::vector<std::string> checkFixedValues(const CatalogueData& data);

}  // namespace Catalogue
