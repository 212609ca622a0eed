#pragma once

#include <cstdint>

class QvString;

// The records of the game's resource catalogue, as the resource manager reads them. The
// catalogue is plain data made once before the program starts and never changed or freed
// afterwards; readers copy what they keep.

// What a resource file holds, and so which loader makes its object.
enum ResourceKind : int32_t {
  RESOURCE_IMAGE = 0,          // extra: AtlasDescriptor
  RESOURCE_FONT_IMAGE = 1,     // extra: FontDescriptor
  RESOURCE_SOUND = 2,          // a sound effect
  RESOURCE_MUSIC = 3,          // the music track
  RESOURCE_SOUND_OTHER = 4,    // loaded and played as RESOURCE_SOUND
  RESOURCE_DATA = 5,           // the file's bytes
  RESOURCE_STRINGS = 6,        // a localised strings table
  RESOURCE_ELEMENT = 7,        // extra: the bool isXml flag
  RESOURCE_TRUETYPE_FONT = 8,  // extra: TrueTypeFontDescriptor; the file name is not used
};

// The screen size a file was made for. Class 3 is only ever a device class and class 4 has no
// files; the catalogue stores 0, 1, 2 and 5.
enum ResolutionClass : int32_t {
  RESOLUTION_NONE = 0,       // one file for every device
  RESOLUTION_320_480 = 1,    // half-size art
  RESOLUTION_640_960 = 2,    // the design size: one pixel is one point
  RESOLUTION_1024_768 = 3,   // served from the 640 x 960 files
  RESOLUTION_UNUSED_4 = 4,
  RESOLUTION_1536_2048 = 5,  // double-size art
};

// One file of a resource. The variants of one resource are adjacent, class 2 first.
struct ResourceVariant {
  QvString* fileName = nullptr;  // null for a resource this build has no file for
  int32_t kind = 0;              // a ResourceKind
  int32_t resolutionClass = 0;   // a ResolutionClass
  const void* extra = nullptr;   // read by kind (see ResourceKind); null for the other kinds
};

// The index entry of one resource id.
struct ResourceTableEntry {
  const ResourceVariant* firstVariant = nullptr;
  int32_t variantCount = 0;  // 1 to 3, never 0
};

// Pixel rectangle of one atlas quad or glyph box in its sheet; y counts downward.
struct AtlasQuadRect {
  float x = 0, y = 0, width = 0, height = 0;
};

// Where a quad's top-left corner sits in the uncropped frame, in pixels.
struct AtlasQuadOffset {
  float x = 0, y = 0;
};

// What an image file alone does not tell: texture settings and the atlas quads. All geometry
// is in pixels of the variant's own file; readers divide it by the class scale.
struct AtlasDescriptor {
  int32_t reserved1 = 0;
  int32_t reserved2 = 0;
  int32_t pixelFormat = 0;    // a Texture2D pixel format
  int32_t reserved4 = 0;
  int32_t flags = 0;          // bit 0: linear filtering, else nearest
  int32_t useClassScale = 0;  // non-zero: divide by the class scale, 0: by the screen scale
  float frameWidth = 0;       // the uncropped frame; -1 when the image has none
  float frameHeight = 0;
  int32_t quadCount = 0;      // length of both arrays
  AtlasQuadRect* quadRects = nullptr;
  AtlasQuadOffset* quadOffsets = nullptr;  // null: no offsets and no frame
};

// A glyph sheet: the texture settings of an atlas, the box of every character and the
// spacing of the bitmap font made from it.
struct FontDescriptor {
  int32_t reserved1 = 0;
  int32_t reserved2 = 0;
  int32_t pixelFormat = 0;
  int32_t reserved4 = 0;
  int32_t flags = 0;
  float useClassScale = 0;  // cut toward zero, then as AtlasDescriptor::useClassScale
  float charSpacing = 0;    // points between two characters of a line
  float lineSpacing = 0;    // points added to the line height from one line to the next
  float spaceWidth = 0;     // advance in points of a space and of every character the set lacks
  int32_t quadCount = 0;    // boxes, and characters in `characters`
  AtlasQuadRect* quadRects = nullptr;
  QvString* characters = nullptr;    // code unit i is drawn by box i
  QvString* kerningPairs = nullptr;  // "key,value,..." pairs; empty or null: no kerning
};

// One face of a TrueType font, in fallback order.
struct TrueTypeFaceRecord {
  int32_t fontResourceId = 0;  // the resource holding the font file
  int32_t faceIndex = 0;
  float size = 0;              // points
  float extraAdvance = 0;      // added between two glyphs of this face
  QvString* excludedCharacters = nullptr;  // characters this face must not provide, or null
};

// A run-time TrueType font. No resource of this game's catalogue has one.
struct TrueTypeFontDescriptor {
  uint8_t style = 0;  // 0 plain, 1 outlined, 2 shadowed
  int8_t shadowOffsetX = 0;  // points
  int8_t shadowOffsetY = 0;
  float extraLineSpacing = 0;  // points
  float outlineWidth = 0;
  float strength = 0;
  int32_t faceCount = 0;
  const TrueTypeFaceRecord* faces = nullptr;
};
