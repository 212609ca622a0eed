/*
 * Passes requests for letters and metrics to the platform's glyph generator and turns its bitmaps
 * into textures. A generator has to be initialised by name before any other call, as the
 * forwarding methods use the platform object without a test. Each texture remembers its generator
 * and bitmap number, so it can fetch the same picture again on reload.
 */
#include "qvframework/text/FontGenerator.h"

#include "platform/iFontGenerator.h"
#include "qvframework/core/QvString.h"

namespace {

int32_t generatorConfigId(const QvString* name) {
  if (QvString::equal(name, U"FONT_SMALL"_qs)) return 2;
  if (QvString::equal(name, U"FONT_BIG"_qs)) return 1;
  return 0;
}

// Null letters become an empty string, so the platform side always receives a real one.
std::u32string lettersOf(const QvString* letters) { return letters ? letters->text() : std::u32string(); }

}  // namespace

// ---- FontGenerator ----

FontGenerator::FontGenerator() = default;

// Defined here, where the platform class is complete; the header only declares it, and the
// unique_ptr needs the full type to delete it.
FontGenerator::~FontGenerator() = default;

FontGenerator* FontGenerator::initWithName(const QvString* name) {
  QvObject::init();
  generator = std::make_unique<Platform::iFontGenerator>(generatorConfigId(name));
  return this;
}

void FontGenerator::dealloc() {
  generator.reset();
  QvObject::dealloc();
}

std::vector<int32_t> FontGenerator::registerLetters(const QvString* letters) {
  return generator->registerLetters(lettersOf(letters));
}

void FontGenerator::unregisterLetters(const QvString* letters) { generator->unregisterLetters(lettersOf(letters)); }

std::string FontGenerator::getBitmapPng(int32_t bitmap) { return generator->getBitmapPng(bitmap); }

int32_t FontGenerator::getCharactersCountOfBitmap(int32_t bitmap) { return generator->getCharactersNumberOfBitmap(bitmap); }

std::vector<float> FontGenerator::getQuadsOfBitmap(int32_t bitmap) { return generator->getQuadsOfBitmap(bitmap); }

float FontGenerator::getCharOffset() { return generator->getCharOffset(); }

float FontGenerator::getLineOffset() { return generator->getLineOffset(); }

float FontGenerator::getSpaceWidth() { return generator->getSpaceWidth(); }

int32_t FontGenerator::getQuadForCharacter(char32_t code) const { return generator->getQuadForCharacter(code); }

int32_t FontGenerator::getBitmapForCharacter(char32_t code) const { return generator->getBitmapForCharacter(code); }

int32_t FontGenerator::getBitmapCount() const { return generator->getBitmapCount(); }

void FontGenerator::setBitmapRemovedHandler(std::function<void(int32_t)> handler) {
  // There is one handler at a time: a new one replaces the one before.
  generator->onBitmapRemoved = std::move(handler);
}

// ---- FontGeneratedTexture2D ----

FontGeneratedTexture2D* FontGeneratedTexture2D::initWithGenerator(FontGenerator* newGenerator, int32_t bitmap) {
  // The reference is held until dealloc, because reload needs the generator long after
  // initialisation.
  qvAssign(generator, newGenerator);
  bitmapIndex = bitmap;
  const std::string png = generator ? generator->getBitmapPng(bitmap) : std::string();
  // The bytes belong to the local string and are read while it is still alive. PNG data may
  // contain zero bytes, so the length comes from size().
  if (!png.empty()) {
    Texture2D::initWithData(reinterpret_cast<const uint8_t*>(png.data()), static_cast<int32_t>(png.size()), false,
                            kPixelRGBA4444);
  } else {
    // A bitmap without data becomes a single fully transparent pixel, so the texture still has
    // valid contents.
    static const uint16_t kClear = 0;
    Texture2D::initWithPixels(&kClear, kPixelRGBA4444, 1, 1, false, false);
  }
  return this;
}

void FontGeneratedTexture2D::dealloc() {
  qvClear(generator);
  Texture2D::dealloc();
}

void FontGeneratedTexture2D::reload() {
  const std::string png = generator ? generator->getBitmapPng(bitmapIndex) : std::string();
  // With no data to decode, reload does nothing.
  if (!png.empty()) decodeImageData(reinterpret_cast<const uint8_t*>(png.data()), static_cast<int32_t>(png.size()), false);
}
