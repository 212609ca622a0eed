#pragma once

#include <cstdint>

#include "qvframework/core/QvArray.h"
#include "qvframework/text/Text.h"

// A colour that applies from a position on: first a marker's place and length in the marked-up
// string, then a glyph index, and in the per-page lists a drawer slot.
class ColorChange : public QvObject {
 public:
  static ColorChange* create();

  int32_t position = 0;
  int32_t length = 0;
  float red = 0, green = 0, blue = 0, alpha = 0;  // 0 to 1
};

// A text whose string may carry inline colour markers, "[#RRGGBB]" or "[#RRGGBBAA]": the
// glyphs after a marker take its colour (those before the first one the element's colour).
// Glyphs stay batched per page, coloured per vertex.
class ColoredText : public Text {
 public:
  static ColoredText* create();

  Text* initWithFont(FontGeneric* font) override;
  // Keeps the marked-up string; the element's string becomes the string without markers.
  void setStringWithWidth(const QvString* string, float width) override;
  void wrapLines() override;
  void layoutGlyphs() override;
  BaseElement* copy(bool withChildren, bool withTimelines, bool shareActionData) override;
  void dealloc() override;

  QvString* markedUpString = nullptr;
  QvArray<ColorChange>* colorRuns = nullptr;
  // Per page: the slots from which a colour applies.
  QvArray<QvArray<ColorChange>>* pageRuns = nullptr;

 protected:
  ImageMultiDrawer* createPageDrawer(Texture2D* texture, int32_t capacity) override;
  // The fit operations wrap the marked-up string again, so the colours survive them.
  const QvString* sourceString() const override { return markedUpString; }

 private:
  // Finds the markers, strips them and turns their places into glyph indexes.
  void parseMarkers();
  void colorGlyphs();
};
