#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "qvframework/core/QvArray.h"
#include "qvframework/visual/BaseElement.h"

class FontGeneric;
class ImageMultiDrawer;
class Texture2D;
class QvString;
class XMLNode;

// One line of a laid-out text: its characters in reading order, their width in the font, and
// whether its paragraph reads right to left (then it is drawn reordered, see BidiOrder).
class FormattedString : public QvObject {
 public:
  static FormattedString* createWith(QvString* text, float width, bool rightToLeft = false);
  virtual FormattedString* initWith(QvString* text, float width, bool rightToLeft = false);
  void dealloc() override;

  QvString* text = nullptr;
  float width = 0;
  bool rightToLeft = false;
};

// A string shown in one font: broken into lines at a wrap width (at spaces, line feeds and the
// soft break '*', which takes no width and is never drawn), one glyph quad per visible
// character, all glyphs of one font page drawn in one batch. Lines break in reading order; a
// line with right-to-left letters is then drawn in visual order (BidiOrder). Fit operations
// re-wrap and scale the element so that its text fits a box.
class Text : public BaseElement {
 public:
  enum Alignment : int32_t { kLeft = 1, kCenter = 2, kRight = 4 };

  // An uninitialised, autoreleased text.
  static Text* create();
  // The usual way to make a label: the font loaded as resource fontId.
  static Text* createWithFont(int32_t fontId, const QvString* string);
  static Text* createWithFontAlignWidth(int32_t fontId, const QvString* string, int32_t alignment, float width);
  // A text of an element description: "font" (required), "align", "string" (a string id),
  // "width", "height". Null without a loaded font.
  static Text* createFromElementData(XMLNode* node);

  virtual Text* initWithFont(FontGeneric* font);
  // The font the application's resource manager holds for the id (it is never loaded here).
  virtual Text* initWithFontId(int32_t fontId, const QvString* string);
  virtual Text* initWithFontIdAlignWidth(int32_t fontId, const QvString* string, int32_t alignment, float width);
  // Width -1: as wide as the widest of its "\n"-separated pieces.
  virtual void setStringWithWidth(const QvString* string, float width);
  virtual void setString(const QvString* string);
  virtual QvString* getString() const { return string; }
  // Takes effect at the next layout.
  virtual void setAlign(int32_t newAlignment) { alignment = newAlignment; }
  virtual void drawText();
  virtual void layoutGlyphs();
  virtual void wrapLines();
  virtual void fitToWidth(float maxWidth);
  virtual void fitToSize(float maxWidth, float maxHeight);
  virtual void fitToBoxIteratively(float maxWidth, float maxHeight, int32_t steps);
  virtual void fitToLineCount(float maxWidth, float maxHeight);
  virtual void fitWithMinScale(float maxWidth, float maxHeight, float scale);
  // The widest line; 0 without lines.
  virtual float getTextWidth() const;
  // (line height + line spacing) x number of lines.
  virtual float getTextHeight() const;
  virtual void buildPageDrawers(int32_t pageCount);

  void dealloc() override;
  void draw() override;
  BaseElement* copy(bool withChildren, bool withTimelines, bool shareActionData) override;

  int32_t lineCount() const { return lines ? lines->count() : 0; }
  FormattedString* lineAt(int32_t index) const { return lines->objectAtIndex(index); }

  int32_t alignment = kLeft;  // 1 left, 2 centred, anything else right
  QvString* string = nullptr;
  int32_t glyphCount = 0;
  float verticalOffset = 0;
  FontGeneric* font = nullptr;
  float wrapWidth = 0;
  QvArray<FormattedString>* lines = nullptr;
  // By font page; null for pages the string does not use.
  QvArray<ImageMultiDrawer>* pageDrawers = nullptr;
  float maxHeight = -1;  // -1: none
  bool breakLongWords = false;
  bool singleLineMode = false;

 protected:
  // Makes the drawer of one page (ColoredText draws with colours per glyph).
  virtual ImageMultiDrawer* createPageDrawer(Texture2D* texture, int32_t capacity);
  // Line ranges [start, end) of the string at the wrap width.
  std::vector<std::pair<int32_t, int32_t>> breakLines() const;
  // The string as it was set (a subclass may lay out a string derived from it).
  virtual const QvString* sourceString() const { return string; }
  // Re-wraps the string as it was set at width.
  void wrapAt(float width) { setStringWithWidth(sourceString(), width); }

 private:
  int32_t visibleLineCount(float lineStep) const;
};
