#pragma once

#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "qvframework/resources/ResourceRecords.h"

// The resource catalogue as its data files under game/resources/ describe it: what the
// catalogue generator turns into C++ and what the asset generator makes files for. The file
// formats are described at the top of each file.
namespace Catalogue {

// Width and height in pixels; -1 x -1 for an image without a frame.
struct FrameSize {
  int width = -1;
  int height = -1;
  bool operator==(const FrameSize& other) const { return width == other.width && height == other.height; }
};

// Header words of the atlas descriptors of one image file type.
struct ImageFileType {
  std::string extension;  // with the point: ".raw"
  int reserved = 0;       // reserved1 and reserved2
  int reserved4 = 0;
  int useClassScale = 1;
};

struct Resource {
  int id = 0;
  std::string kindWord;  // as written in resources.txt: "image", "sound", ...
  int kind = 0;          // the ResourceKind value
  bool absent = false;
  bool paidOnly = false;  // only the paid edition's bundle holds its files ("paid" after the fields)
  std::string baseName;   // the file name without its extension
  std::string extension;  // with the point
  std::vector<int> classes;  // variant order
  std::string constantName;
  // Fonts.
  std::string fontSize;
  std::string characterSet;
  // Images.
  int pixelFormat = 0;
  bool linearFiltering = true;
  bool hasFrame = true;
  FrameSize frame;  // of the class-2 variant
  std::map<int, FrameSize> otherFrames;
  int quadCount = 0;

  // The name of the variant of this class, suffix included where the kind carries one.
  std::string fileName(int resolutionClass) const;
  // The frame of the variant of this class: listed, else the class-2 frame halved (rounded
  // up) for class 1 or doubled for class 5.
  FrameSize frameOf(int resolutionClass) const;
};

// A box width in classes 2, 1 and 5, in that order.
using ClassWidths = std::array<int, 3>;

struct FontSize {
  std::string name;
  float charSpacing = 0;
  float lineSpacing = 0;
  float spaceWidth = 0;
  ClassWidths boxHeight{};  // classes 2, 1, 5
};

struct FontData {
  int reserved = -1;
  int pixelFormat = 0;
  int reserved4 = 0;
  bool linearFiltering = true;
  float useClassScale = 1;
  std::u32string kerningPairs;
  std::map<std::string, FontSize> sizes;
  std::vector<std::string> sizeOrder;  // as the size lines stand
  std::map<std::string, std::u32string> characterSets;
  // Per character, per size name: the box widths.
  std::map<char32_t, std::map<std::string, ClassWidths>> glyphWidths;
  // Per (set, box index), per size name: the widths of a later box of a repeated character.
  std::map<std::pair<std::string, int>, std::map<std::string, ClassWidths>> repeatWidths;
};

// A value pinned for one quad of one image variant.
struct QuadPin {
  int id = 0;
  int resolutionClass = 0;
  int index = 0;
  bool hasRect = false;    // position and size
  bool hasSize = false;    // size only: the layout places the quad
  bool hasOffset = false;
  AtlasQuadRect rect;
  AtlasQuadOffset offset;
  std::string where;  // file:line, for messages
};

// A glyph box the font layout must give.
struct GlyphCheck {
  int fontId = 0;
  int resolutionClass = 0;
  int index = 0;
  AtlasQuadRect box;
  std::string where;
};

struct PartNameConstant {
  std::string identifier;
  std::string text;
};

struct PartNameList {
  int number = 0;
  std::vector<int> elementIds;
  int nameCount = 0;
  std::vector<PartNameConstant> constants;
};

struct SoundFamily {
  std::string name;
  int first = 0;
  int count = 0;
};

struct CatalogueData {
  std::vector<ImageFileType> imageFileTypes;
  std::vector<Resource> resources;  // index = id
  FontData fonts;
  std::vector<QuadPin> quadPins;
  std::vector<GlyphCheck> glyphChecks;
  std::vector<PartNameList> partNameLists;
  std::vector<SoundFamily> soundFamilies;

  const ImageFileType* imageFileType(const std::string& extension) const;
  // The pin of one quad, or null.
  const QuadPin* quadPin(int id, int resolutionClass, int index) const;
};

// The characters whose box widths fonts.txt holds as told rather than measured on the drawn
// glyphs ("!", "O" and "K", whose boxes the game's text measures rely on); their glyphs are
// fitted into those boxes.
extern const std::u32string kGlyphsOfToldWidths;

// Reads resources.txt, fonts.txt, part_names.txt, atlas_fixed.txt and atlas_overrides.txt of
// directory and checks that they agree with one another. On an error returns false with a
// message that names the file and line.
bool loadCatalogueData(const std::string& directory, CatalogueData* out, std::string* error);

}  // namespace Catalogue
