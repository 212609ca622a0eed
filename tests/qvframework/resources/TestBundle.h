#pragma once

// A small bundle for resource-manager tests: generated image files in a temporary folder (made
// the bundle folder while the object lives) and the resource table that names them. Make it
// after the engine test's SetUp: it creates engine strings.
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Paths.h"
#include "qvframework/core/QvObject.h"
#include "qvframework/core/QvString.h"
#include "qvframework/resources/ResourceRecords.h"
#include "tests/qvframework/gfx/PngTestFiles.h"
#include "tests/support/TestSupport.h"

class TestBundle {
 public:
  // Resource ids of the table.
  enum Id : int32_t {
    kAtlas = 0,     // image in classes 2, 1 and 5: 64 x 32 points, two 32 x 32 quads (red, green)
                    // at offsets (10, 20) and (50, 20) of a 100 x 60 frame
    kPlain = 1,     // image for every class: 16 x 16 blue, no quads
    kMissing = 2,   // image whose file is not there
    kCorrupt = 3,   // image whose file is not an image
    kData = 4,      // data file
    kSound = 5,     // sound file
    kGlyphs = 6,    // font image with two glyph boxes
    kElement = 7,   // element file
    kAbsent = 8,    // image this build has no file for
    kStrings = 9,   // strings table
    kPanel = 10,    // image: caps and middles for the three-piece images (quads 0-3)
    kCount = 11,
  };

  TestBundle() {
    Platform::setBundleDirectory(dir_.path());
    // The atlas in each class: the same picture at half, normal and double size.
    for (const int32_t scale2 : {1, 2, 4}) {  // pixels per point, times two
      const int32_t w = 32 * scale2, h = 16 * scale2;
      std::vector<uint8_t> raw;
      for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
          if (x < w / 2) raw.insert(raw.end(), {255, 0, 0, 255});
          else raw.insert(raw.end(), {0, 255, 0, 255});
        }
      }
      writePng(atlasName(scale2), w, h, raw);
    }
    writePng("plain.png", 16, 16, solid(16, 16, {0, 0, 255, 255}));
    writeFile("corrupt.png", {137, 80, 78, 71, 13, 10, 26, 10, 1, 2, 3});
    writeFile("config.xml", {'<', 'a', '/', '>'});
    writeFile("click.caf", {'c', 'a', 'f', 'f'});
    writePng("glyphs_640_960.png", 32, 16, solid(32, 16, {255, 255, 255, 255}));
    // An element file: a plain element named "tree".
    writeFile("tree.pb", {0x12, 4, 't', 'r', 'e', 'e'});
    const std::string strings = "<strings locales=\"en\"><s><en>Play</en></s><s><en>Map</en></s></strings>";
    writeFile("strings.xml", std::vector<uint8_t>(strings.begin(), strings.end()));
    // Panel pieces (points = pixels): cap 10 x 20, middle 8 x 30, cap 10 x 20, and a 12 x 12
    // square.
    writePng("panel.png", 64, 32, solid(64, 32, {255, 255, 0, 255}));

    for (int32_t i = 0; i < 3; ++i) {
      const float s = kClassPixelsPerPoint[i];
      atlasQuads_[i][0] = {0, 0, 32 * s, 32 * s};
      atlasQuads_[i][1] = {32 * s, 0, 32 * s, 32 * s};
      atlasOffsets_[i][0] = {10 * s, 20 * s};
      atlasOffsets_[i][1] = {50 * s, 20 * s};
      atlas_[i].pixelFormat = 0;  // RGBA8888
      atlas_[i].flags = 1;
      atlas_[i].useClassScale = 1;
      atlas_[i].frameWidth = 100 * s;
      atlas_[i].frameHeight = 60 * s;
      atlas_[i].quadCount = 2;
      atlas_[i].quadRects = atlasQuads_[i];
      atlas_[i].quadOffsets = atlasOffsets_[i];
      atlasVariants_[i] = {name(atlasName(static_cast<int32_t>(s * 2))), RESOURCE_IMAGE, kClasses[i], &atlas_[i]};
    }
    plain_.useClassScale = 1;
    plain_.frameWidth = -1;
    plain_.frameHeight = -1;
    panelQuads_[0] = {0, 0, 10, 20};
    panelQuads_[1] = {10, 0, 8, 30};
    panelQuads_[2] = {18, 0, 10, 20};
    panelQuads_[3] = {28, 0, 12, 12};
    panel_.useClassScale = 1;
    panel_.quadCount = 4;
    panel_.quadRects = panelQuads_;
    glyphBoxes_[0] = {0, 0, 16, 16};
    glyphBoxes_[1] = {16, 0, 16, 16};
    glyphs_.useClassScale = 1.0f;
    glyphs_.quadCount = 2;
    glyphs_.quadRects = glyphBoxes_;
    glyphs_.characters = name("ab");
    glyphs_.kerningPairs = name("ab,-2");
    glyphs_.charSpacing = 2.7f;
    glyphs_.lineSpacing = -3.5f;
    glyphs_.spaceWidth = 5.9f;

    singles_[kPlain] = {name("plain.png"), RESOURCE_IMAGE, 0, &plain_};
    singles_[kMissing] = {name("missing_640_960.png"), RESOURCE_IMAGE, 2, &plain_};
    singles_[kCorrupt] = {name("corrupt.png"), RESOURCE_IMAGE, 0, &plain_};
    singles_[kData] = {name("config.xml"), RESOURCE_DATA, 0, nullptr};
    singles_[kSound] = {name("click.caf"), RESOURCE_SOUND, 0, nullptr};
    singles_[kGlyphs] = {name("glyphs_640_960.png"), RESOURCE_FONT_IMAGE, 2, &glyphs_};
    singles_[kElement] = {name("tree.pb"), RESOURCE_ELEMENT, 2, &isXml_};
    singles_[kAbsent] = {nullptr, RESOURCE_IMAGE, 2, &plain_};
    singles_[kStrings] = {name("strings.xml"), RESOURCE_STRINGS, 0, nullptr};
    singles_[kPanel] = {name("panel.png"), RESOURCE_IMAGE, 0, &panel_};
    table_[kAtlas] = {atlasVariants_, 3};
    for (int32_t id = 1; id < kCount; ++id) table_[id] = {&singles_[id], 1};
  }

  ~TestBundle() {
    Platform::setBundleDirectory("");
    for (QvString* s : names_) s->release();
  }
  TestBundle(const TestBundle&) = delete;
  TestBundle& operator=(const TestBundle&) = delete;

  const ResourceTableEntry* table() const { return table_; }
  const std::string& path() const { return dir_.path(); }

  // The files' pixels per point by class: class 2 (the first variant), 1 and 5.
  static constexpr int32_t kClasses[3] = {RESOLUTION_640_960, RESOLUTION_320_480, RESOLUTION_1536_2048};
  static constexpr float kClassPixelsPerPoint[3] = {1.0f, 0.5f, 2.0f};

 private:
  static std::string atlasName(int32_t scale2) {
    return scale2 == 1 ? "atlas_320_480.png" : scale2 == 2 ? "atlas_640_960.png" : "atlas_1536_2048.png";
  }
  static std::vector<uint8_t> solid(int32_t w, int32_t h, std::vector<uint8_t> rgba) {
    std::vector<uint8_t> raw;
    for (int32_t i = 0; i < w * h; ++i) raw.insert(raw.end(), rgba.begin(), rgba.end());
    return raw;
  }
  void writeFile(const std::string& file, const std::vector<uint8_t>& bytes) const {
    std::ofstream(dir_.file(file), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  void writePng(const std::string& file, int32_t w, int32_t h, const std::vector<uint8_t>& raw) const {
    PngTest::Spec spec;
    spec.width = static_cast<uint32_t>(w);
    spec.height = static_cast<uint32_t>(h);
    writeFile(file, PngTest::build(spec, raw));
  }
  // A catalogue string: lives as long as the bundle.
  QvString* name(const std::string& text) {
    QvString* s = QvString::newCopy(QvString::createWithStdString(text));
    names_.push_back(s);
    return s;
  }

  TempDir dir_;
  std::vector<QvString*> names_;
  AtlasQuadRect atlasQuads_[3][2];
  AtlasQuadOffset atlasOffsets_[3][2];
  AtlasDescriptor atlas_[3];
  ResourceVariant atlasVariants_[3];
  AtlasDescriptor plain_;
  AtlasQuadRect panelQuads_[4];
  AtlasDescriptor panel_;
  AtlasQuadRect glyphBoxes_[2];
  FontDescriptor glyphs_;
  bool isXml_ = false;
  ResourceVariant singles_[kCount];
  ResourceTableEntry table_[kCount];
};
