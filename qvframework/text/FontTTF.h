#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "qvframework/core/QvArray.h"
#include "qvframework/text/FontGeneric.h"

class FTFont;
class FontTexture2D;

// A font rasterised at run time from TrueType faces (a primary face and fallbacks, each with
// characters it must not provide) into the shared glyph pages, plain, outlined or with a soft
// shadow in the pages' alpha channel. Faces load at the first question asked of the font;
// each glyph is made once, before the text that needs it is laid out.
class FontTTF : public FontGeneric {
 public:
  enum Mode : int32_t { kPlain = 0, kOutlined = 1, kShadowed = 3 };

  struct Glyph {
    FTFont* face = nullptr;  // held by the font's faces
    uint32_t glyphIndex = 0;
    int32_t page = -1;  // -1: no page (a glyph too large for any page)
    int32_t quad = -1;
    float advance = 0;  // pixels
  };

  // Plain, outline width 1, strength 1.
  FontTTF* init() override;
  virtual FontTTF* initWithMode(int32_t mode, int32_t shadowX, int32_t shadowY, float outlineWidth, float strength);
  virtual FontTTF* initOutlined(float outlineWidth, float strength);
  virtual FontTTF* initShadowed(int32_t shadowX, int32_t shadowY, float strength);
  void dealloc() override;

  // The face comes from the font file loaded as a resource of the application's manager.
  virtual void addFace(int32_t fontResourceId, float size, const QvString* excludedCharacters, float extraAdvance,
                       int32_t faceIndex);
  virtual void loadFaces();
  // The glyph of the code, made when needed; a code no face has takes the space's glyph.
  virtual const Glyph& getGlyph(char32_t code);

  float getLineHeight() override;
  bool hasChar(char32_t code) override;
  float charWidth(char32_t code) override;
  int32_t pageForChar(char32_t code) override;
  int32_t quadForChar(char32_t code) override;
  TexturedShader* getPageShader(int32_t page) override;
  bool usesStraightAlpha() override { return true; }
  float kerning(const char32_t* codes, int32_t i, int32_t n) override;
  float getLineSpacing() override;
  void prepareTextGlyphs(Text* text) override;
  int32_t getPageCount() override;
  Image* getPageImage(int32_t page) override;

  struct FaceDescriptor {
    int32_t fontResourceId = 0;
    float size = 0;
    float extraAdvance = 0;
    int32_t faceIndex = 0;
    QvString* excludedCharacters = nullptr;  // retained
  };
  struct Page {
    Image* image = nullptr;       // retained
    FontTexture2D* texture = nullptr;  // retained
  };

  QvArray<FTFont>* faces = nullptr;
  int32_t mode = kPlain;
  float outlineWidth = 1;
  float strength = 1;
  int32_t shadowX = 0;
  int32_t shadowY = 0;
  float lineHeight = 0;
  float ascender = 0;
  float descender = 0;
  std::unordered_map<char32_t, Glyph> glyphCache;
  std::vector<Page> pages;
  float scale = 1;  // pixels per point
  float extraLineSpacing = 0;
  bool facesLoaded = false;
  std::vector<FaceDescriptor> faceDescriptors;

 private:
  void ensureFaces();
  Glyph rasterizeGlyph(FTFont* face, uint32_t glyphIndex);
  int32_t pageIndexOf(FontTexture2D* page);
  void clearFaceDescriptors();
};
