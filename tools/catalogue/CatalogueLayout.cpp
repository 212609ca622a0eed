/*
 * Places the quads of an image variant in three steps over one list of pieces: cutPieces gives
 * each quad a default size and offset, applyPins overwrites these with pinned values, and
 * packPieces finds sheet positions for the pieces that have none. The order matters, because
 * packing needs the final sizes and must know which places are taken. Glyph boxes need no such
 * steps and are laid out in a single pass. checkFixedValues runs the same two layout functions
 * again and compares their results with the pinned and checked values. Nothing is kept between
 * calls.
 */
#include "tools/catalogue/CatalogueLayout.h"

#include <algorithm>
#include <cmath>

#include "game/resources/ResolutionClasses.h"

namespace Catalogue {

namespace {

// Position of a class in the widths and heights of the font data (classes 2, 1, 5).
std::size_t classSlot(int resolutionClass) {
  // Any class other than these two takes slot 0, the class-2 column.
  return resolutionClass == RESOLUTION_320_480 ? 1 : resolutionClass == RESOLUTION_1536_2048 ? 2 : 0;
}

// Halves go up for negative values too: -2.5 becomes -2, where std::round would give -3. Offsets
// can be negative once cutPieces shifts them into a smaller frame.
float roundToWhole(double value) { return static_cast<float>(std::floor(value + 0.5)); }

// Until packPieces has run, the position in rect means something only when placed is set; the size
// and the offset in the frame are settled before that.
struct Piece {
  AtlasQuadRect rect;
  AtlasQuadOffset offset;
  bool placed = false;  // the rectangle's position is pinned
};

// A pinned rectangle at (0, 0) marks a size and a place in the frame, not a packed piece:
// it overlaps the others and does not push them aside.
bool isObstacle(const Piece& piece) { return piece.placed && (piece.rect.x != 0 || piece.rect.y != 0); }

// The comparisons are strict, so rectangles exactly kSheetBorder apart do not overlap. One from x
// = 2 with width 10 ends at 12, and a neighbour at 14 passes, since 14 < 12 + 2 is false.
// packPieces relies on this when it jumps to just that distance past an obstacle.
bool overlaps(const AtlasQuadRect& a, const AtlasQuadRect& b) {
  const float gap = kSheetBorder;
  return a.x < b.x + b.width + gap && b.x < a.x + a.width + gap && a.y < b.y + b.height + gap &&
         b.y < a.y + a.height + gap;
}

// The default cut of every quad: a grid over the class-2 frame, pieces half a cell in size,
// centred in their cells; the other classes scale it and centre it in their own frame.
std::vector<Piece> cutPieces(const Resource& image, int resolutionClass) {
  std::vector<Piece> pieces(static_cast<std::size_t>(image.quadCount));
  if (!image.hasFrame) {
    // Without a frame there is nothing to cut a grid from, so each quad is 1 x 1 until a pin gives
    // it a size; one without a pinned place is still packed.
    for (Piece& piece : pieces) piece.rect = {0, 0, 1, 1};
    return pieces;
  }
  const FrameSize frame = image.frameOf(resolutionClass);
  if (image.quadCount == 1) {
    // The whole picture, and the whole sheet: textures drawn whole keep no border.
    pieces[0].rect = {0, 0, static_cast<float>(frame.width), static_cast<float>(frame.height)};
    // Keeps packPieces from moving the quad off (0, 0) to the bordered start at (2, 2).
    pieces[0].placed = true;
    return pieces;
  }
  const double scale = resolutionClassScale(resolutionClass);
  const double designWidth = image.frame.width;
  const double designHeight = image.frame.height;
  // Chooses the columns so that cells come out roughly square. Six quads on a 300 x 200 frame give
  // sqrt(6 * 1.5) = 3 columns and 2 rows, so cells are 100 x 100 and pieces 50 x 50; quad 4 stands
  // in column 1, row 1, at (125, 125).
  const int columns = std::max(1, static_cast<int>(std::ceil(std::sqrt(image.quadCount * designWidth / designHeight))));
  const int rows = (image.quadCount + columns - 1) / columns;
  const double cellWidth = designWidth / columns;
  const double cellHeight = designHeight / rows;
  const double pieceWidth = std::max(1.0, std::floor(cellWidth / 2));
  const double pieceHeight = std::max(1.0, std::floor(cellHeight / 2));
  // Half the difference between this class's frame, taken back to class-2 units, and the class-2
  // frame. With scale 0.5, a width of 101 and a frame of 51, it is (102 - 101) / 2 = 0.5.
  const double shiftX = (frame.width / scale - designWidth) / 2;
  const double shiftY = (frame.height / scale - designHeight) / 2;
  for (int i = 0; i < image.quadCount; ++i) {
    const double x = (i % columns) * cellWidth + (cellWidth - pieceWidth) / 2 + shiftX;
    const double y = (i / columns) * cellHeight + (cellHeight - pieceHeight) / 2 + shiftY;
    Piece& piece = pieces[static_cast<std::size_t>(i)];
    // Scaling down can round a small piece to 0, so its size is held at 1 pixel or more.
    piece.rect.width = std::max(1.0f, roundToWhole(pieceWidth * scale));
    piece.rect.height = std::max(1.0f, roundToWhole(pieceHeight * scale));
    piece.offset = {roundToWhole(x * scale), roundToWhole(y * scale)};
  }
  return pieces;
}

// A quad without a pin keeps its default cut. A rectangle pin also fixes the place on the sheet,
// while an offset pin touches only the place in the frame.
void applyPins(const CatalogueData& data, const Resource& image, int resolutionClass, std::vector<Piece>* pieces) {
  for (std::size_t i = 0; i < pieces->size(); ++i) {
    const QuadPin* pin = data.quadPin(image.id, resolutionClass, static_cast<int>(i));
    if (!pin) continue;
    Piece& piece = (*pieces)[i];
    if (pin->hasRect) {
      piece.rect = pin->rect;
      piece.placed = true;
    }
    // placed is left as it was: a cut piece is still packed with its new size, and the single quad
    // of a whole picture stays at (0, 0).
    if (pin->hasSize) {
      piece.rect.width = pin->rect.width;
      piece.rect.height = pin->rect.height;
    }
    if (pin->hasOffset) piece.offset = pin->offset;
  }
}

// Rows from (2, 2) in quad order, 2 pixels apart, moving right past pinned rectangles; a row
// is about as wide as the square the pieces would fill.
void packPieces(std::vector<Piece>* pieces) {
  // Obstacles are gathered before anything is placed, because a pinned quad may come later in the
  // list than the pieces that must avoid it.
  std::vector<AtlasQuadRect> obstacles;
  double area = 0;
  float widest = 0;
  for (const Piece& piece : *pieces) {
    if (isObstacle(piece)) obstacles.push_back(piece.rect);
    if (piece.placed) continue;
    area += static_cast<double>(piece.rect.width + kSheetBorder) * (piece.rect.height + kSheetBorder);
    widest = std::max(widest, piece.rect.width);
  }
  // The first term lets the widest piece fit in a row with a border on both sides. Four 10 x 10
  // pieces have an area of 4 * 144 = 576, so the limit is ceil(24 * 1.2) = 29 and each row takes
  // two of them.
  const float rowLimit = std::max(widest + 2 * kSheetBorder, static_cast<float>(std::ceil(std::sqrt(area) * 1.2)));
  float x = kSheetBorder;
  float y = kSheetBorder;
  float rowHeight = 0;
  for (Piece& piece : *pieces) {
    if (piece.placed) continue;
    AtlasQuadRect& rect = piece.rect;
    for (;;) {
      // A piece at the start of a row is never wrapped, or one that is too wide would wrap
      // forever. When an obstacle fills a row in which nothing was placed, rowHeight is 0 and y
      // moves down by 2 at a time until the piece fits.
      if (x > kSheetBorder && x + rect.width + kSheetBorder > rowLimit) {
        x = kSheetBorder;
        y += rowHeight + kSheetBorder;
        rowHeight = 0;
      }
      rect.x = x;
      rect.y = y;
      const auto hit = std::find_if(obstacles.begin(), obstacles.end(),
                                    [&rect](const AtlasQuadRect& obstacle) { return overlaps(rect, obstacle); });
      if (hit == obstacles.end()) break;
      // The new place is tested again from the top of the loop, since it may pass the row limit or
      // meet another obstacle.
      x = hit->x + hit->width + kSheetBorder;
    }
    x += rect.width + kSheetBorder;
    rowHeight = std::max(rowHeight, rect.height);
  }
}

// Takes the furthest right and bottom edges, with no border added after them; an empty list gives
// 0 x 0.
void measureSheet(const std::vector<AtlasQuadRect>& rects, int* width, int* height) {
  float right = 0;
  float bottom = 0;
  for (const AtlasQuadRect& rect : rects) {
    right = std::max(right, rect.x + rect.width);
    bottom = std::max(bottom, rect.y + rect.height);
  }
  *width = static_cast<int>(std::ceil(right));
  *height = static_cast<int>(std::ceil(bottom));
}

bool sameRect(const AtlasQuadRect& a, const AtlasQuadRect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

std::string describe(const AtlasQuadRect& rect) {
  return "(" + std::to_string(static_cast<int>(rect.x)) + ", " + std::to_string(static_cast<int>(rect.y)) + ", " +
         std::to_string(static_cast<int>(rect.width)) + ", " + std::to_string(static_cast<int>(rect.height)) + ")";
}

}  // namespace

ImageLayout layoutImage(const CatalogueData& data, const Resource& image, int resolutionClass) {
  std::vector<Piece> pieces = cutPieces(image, resolutionClass);
  applyPins(data, image, resolutionClass, &pieces);
  packPieces(&pieces);
  ImageLayout layout;
  if (image.hasFrame) {
    const FrameSize frame = image.frameOf(resolutionClass);
    layout.frameWidth = static_cast<float>(frame.width);
    layout.frameHeight = static_cast<float>(frame.height);
  }
  for (const Piece& piece : pieces) {
    layout.quadRects.push_back(piece.rect);
    // Offsets either match quadRects index for index or are missing altogether, which
    // checkFixedValues tests before it reads one.
    if (image.hasFrame) layout.quadOffsets.push_back(piece.offset);
  }
  measureSheet(layout.quadRects, &layout.sheetWidth, &layout.sheetHeight);
  return layout;
}

FontLayout layoutFont(const CatalogueData& data, const Resource& font, int resolutionClass) {
  const FontData& fonts = data.fonts;
  // The at() lookups here and below throw std::out_of_range for an unknown set, size or character.
  const std::u32string& characters = fonts.characterSets.at(font.characterSet);
  const std::size_t slot = classSlot(resolutionClass);
  const float height = static_cast<float>(fonts.sizes.at(font.fontSize).boxHeight[slot]);
  FontLayout layout;
  float x = kSheetBorder;
  float y = kSheetBorder;
  for (std::size_t i = 0; i < characters.size(); ++i) {
    // An entry for this set and box index goes before the character's general width, so the same
    // character can have boxes of different widths in one set.
    const auto repeat = fonts.repeatWidths.find({font.characterSet, static_cast<int>(i)});
    const auto& widths = repeat != fonts.repeatWidths.end() ? repeat->second : fonts.glyphWidths.at(characters[i]);
    const float width = static_cast<float>(widths.at(font.fontSize)[slot]);
    // A 20 pixel box at x = 1002 just fits, as 1002 + 20 + 2 = 1024; at 1003 it starts the next
    // row. All boxes share one height, so rows are evenly spaced.
    if (x + width + kSheetBorder > kFontSheetWidth) {
      x = kSheetBorder;
      y += height + kSheetBorder;
    }
    layout.boxes.push_back({x, y, width, height});
    x += width + kSheetBorder;
  }
  measureSheet(layout.boxes, &layout.sheetWidth, &layout.sheetHeight);
  // Only the measured height is kept; the width is fixed however short the rows are.
  layout.sheetWidth = kFontSheetWidth;
  return layout;
}

std::vector<std::string> checkFixedValues(const CatalogueData& data) {
  std::vector<std::string> failures;
  // The id and index of a pin are used directly as subscripts, so they must be in range before
  // this is called.
  for (const QuadPin& pin : data.quadPins) {
    const ImageLayout layout = layoutImage(data, data.resources[pin.id], pin.resolutionClass);
    const AtlasQuadRect& rect = layout.quadRects[pin.index];
    // Exact float comparison works because applyPins copies pinned values without rounding.
    const bool rectHolds = !pin.hasRect || sameRect(rect, pin.rect);
    const bool sizeHolds = !pin.hasSize || (rect.width == pin.rect.width && rect.height == pin.rect.height);
    const AtlasQuadOffset* offset = layout.quadOffsets.empty() ? nullptr : &layout.quadOffsets[pin.index];
    // An offset pinned on an image without a frame counts as a failure, because that layout has no
    // offsets.
    const bool offsetHolds = !pin.hasOffset || (offset && offset->x == pin.offset.x && offset->y == pin.offset.y);
    if (!rectHolds || !sizeHolds || !offsetHolds) failures.push_back(pin.where + ": the layout gives " + describe(rect));
  }
  for (const GlyphCheck& check : data.glyphChecks) {
    const FontLayout layout = layoutFont(data, data.resources[check.fontId], check.resolutionClass);
    if (check.index < 0 || check.index >= static_cast<int>(layout.boxes.size())) {
      failures.push_back(check.where + ": the font has no such box");
    } else if (!sameRect(layout.boxes[check.index], check.box)) {
      failures.push_back(check.where + ": the layout gives " + describe(layout.boxes[check.index]));
    }
  }
  return failures;
}

}  // namespace Catalogue
