#include "qvframework/text/RichText.h"

#include <algorithm>
#include <cfloat>

#include "qvframework/core/QvString.h"
#include "qvframework/text/BidiOrder.h"
#include "qvframework/text/Text.h"
#include "qvframework/visual/Image.h"

namespace {

constexpr int32_t kMaxFittingTries = 20;

// What the markup has set so far; it applies to the pieces that follow.
struct PieceStyle {
  RGBAColor color{1, 1, 1, 1};
  bool secondFont = false;
  int32_t alignment = BaseElement::HCENTER;
  int32_t direction = BaseElement::RIGHT;  // RIGHT: left to right; LEFT: right to left
  float scaleX = 1, scaleY = 1;
  float offsetX = 0, offsetY = 0;
  float rotation = 0;
};

class RichTextBuilder {
 public:
  RichTextBuilder(const QvString* markup, int32_t firstFont, int32_t secondFont, float scale, float maxWidth,
                  const std::vector<BaseElement*>& images)
      : text_(markup ? markup->text() : std::u32string()),
        firstFont_(firstFont),
        secondFont_(secondFont),
        scale_(scale),
        maxWidth_(maxWidth),
        images_(images) {
    if (startsRightToLeft()) style_.direction = BaseElement::LEFT;
  }

  RichText* build() {
    auto* rich = qvAutorelease(new RichText());
    rich->init();
    lines_ = QvArray<BaseElement>::create();
    const std::size_t n = text_.size();
    std::size_t start = 0;
    bool afterSpace = false;
    for (std::size_t i = 0; i < n; ++i) {
      switch (text_[i]) {
        case U' ':
          finishText(start, i, false, afterSpace);
          start = i;
          afterSpace = true;
          break;
        case U'*':
          finishText(start, i, false, afterSpace);
          start = i + 1;
          afterSpace = true;
          break;
        case U'\n':
          finishText(start, i, true, afterSpace);
          start = i + 1;
          afterSpace = false;
          break;
        case U'[':
          finishText(start, i, false, afterSpace);
          start = applyTag(i, afterSpace);
          i = start - 1;
          afterSpace = false;
          break;
        default:
          break;
      }
    }
    finishText(start, n, false, afterSpace);

    for (BaseElement* line : *lines_) {
      rich->width = std::max(rich->width, line->width);
      line->y = rich->height;
      rich->height += line->height;
      rich->addChild(line);
    }
    return rich;
  }

 private:
  // A text whose first letter (tags aside) reads right to left places its pieces right to left
  // from the start, as after "[L]".
  bool startsRightToLeft() const {
    std::u32string letters;
    for (std::size_t i = 0; i < text_.size(); ++i) {
      if (text_[i] == U'[') i = std::min(text_.find(U']', i), text_.size());
      else letters += text_[i];
    }
    return BidiOrder::isRightToLeftParagraph(letters.data(), static_cast<int32_t>(letters.size()));
  }

  char32_t at(std::size_t i) const { return i < text_.size() ? text_[i] : U'\0'; }

  // A decimal number from i on, optionally negative; i moves past it. Without digits: fallback.
  int32_t readNumber(std::size_t& i, bool negativeAllowed, int32_t fallback) const {
    bool negative = false;
    if (at(i) == U'-') {
      negative = negativeAllowed;
      ++i;
    }
    bool any = false;
    int64_t value = 0;
    while (at(i) >= U'0' && at(i) <= U'9') {
      value = std::min<int64_t>(value * 10 + (at(i) - U'0'), INT32_MAX);
      ++i;
      any = true;
    }
    if (!any) return fallback;
    return static_cast<int32_t>(negative ? -value : value);
  }

  static int32_t hexDigit(char32_t c) {
    if (c >= U'0' && c <= U'9') return static_cast<int32_t>(c - U'0');
    if (c >= U'a' && c <= U'f') return static_cast<int32_t>(c - U'a') + 10;
    if (c >= U'A' && c <= U'F') return static_cast<int32_t>(c - U'A') + 10;
    return 0;
  }

  // Reads the tag whose '[' is at i (finishing an image piece for "[i:N]"); returns where the
  // next piece starts. The character after a tag's last read position (its ']') is skipped
  // unread.
  std::size_t applyTag(std::size_t i, bool afterSpace) {
    const char32_t kind = at(i + 1);
    std::size_t p = i + 3;  // past the letter and the character after it
    switch (kind) {
      case U'#': {
        float bytes[4];
        for (int k = 0; k < 4; ++k) {
          bytes[k] = static_cast<float>(hexDigit(at(i + 2 + 2 * k)) * 16 + hexDigit(at(i + 3 + 2 * k))) / 255.0f;
        }
        style_.color = RGBAColor{bytes[0], bytes[1], bytes[2], bytes[3]};
        return std::min(i + 11, text_.size());
      }
      case U'h':
        style_.secondFont = false;
        return std::min(i + 3, text_.size());
      case U'/':
        if (at(i + 2) != U'h') return std::min(i + 2, text_.size());
        style_.secondFont = true;
        return std::min(i + 4, text_.size());
      case U'l':
      case U'c':
      case U'r':
        style_.alignment = kind == U'l' ? BaseElement::LEFT : kind == U'c' ? BaseElement::HCENTER : BaseElement::RIGHT;
        return std::min(i + 3, text_.size());
      case U'L':
      case U'R':
        style_.direction = kind == U'L' ? BaseElement::LEFT : BaseElement::RIGHT;
        return std::min(i + 3, text_.size());
      case U'a':
        style_.rotation = static_cast<float>(readNumber(p, false, 0));
        break;
      case U'i': {
        const int32_t index = readNumber(p, false, 0);
        finishImage(index, afterSpace);
        break;
      }
      case U'o':
      case U's': {
        const int32_t fallback = kind == U's' ? 100 : 0;
        const int32_t first = readNumber(p, true, fallback);
        ++p;  // the character between the two numbers
        const int32_t second = readNumber(p, true, fallback);
        if (kind == U'o') {
          style_.offsetX = static_cast<float>(first);
          style_.offsetY = static_cast<float>(second);
        } else {
          style_.scaleX = static_cast<float>(first) / 100.0f;
          style_.scaleY = static_cast<float>(second) / 100.0f;
        }
        break;
      }
      default:
        // Not a tag: the '[' and the character after it are dropped.
        return std::min(i + 2, text_.size());
    }
    return std::min(p + 1, text_.size());
  }

  // The piece's text: "&nbsp;" becomes a space that stays in the piece; after a wrap a leading
  // space goes. The leading spaces belong between this piece and the one before it, on the
  // side the pieces flow from: where the piece reads against the flow (a word or a number in
  // right-to-left text, say) they move to its end, which it draws on that side.
  QvString* pieceText(std::size_t start, std::size_t end, bool afterWrap) const {
    std::u32string piece = text_.substr(start, end - start);
    for (std::size_t found; (found = piece.find(U"&nbsp;")) != std::u32string::npos;) piece.replace(found, 6, U" ");
    if (afterWrap && !piece.empty() && piece[0] == U' ') piece.erase(0, 1);
    const bool readsRightToLeft = BidiOrder::isRightToLeftParagraph(piece.data(), static_cast<int32_t>(piece.size()));
    if ((style_.direction == BaseElement::LEFT) != readsRightToLeft &&
        piece.find_first_not_of(U' ') != std::u32string::npos) {
      const std::size_t spaces = piece.find_first_not_of(U' ');
      piece = piece.substr(spaces) + std::u32string(spaces, U' ');
    }
    return QvString::createWithUtf32(piece.data(), static_cast<int32_t>(piece.size()));
  }

  void finishText(std::size_t start, std::size_t end, bool newLineAfter, bool afterSpace) {
    if (end <= start && !newLineAfter) return;
    const bool wrapAllowed = afterSpace && maxWidth_ != 0;
    bool wrapped = false;
    for (;;) {
      Text* piece = Text::createWithFont(style_.secondFont ? secondFont_ : firstFont_, pieceText(start, end, wrapped));
      // A font that is not loaded has nothing to show.
      if (!piece->font) break;
      piece->singleLineMode = true;  // takes effect at the piece's next layout
      piece->color = style_.color;
      if (place(piece, wrapAllowed && !wrapped)) break;
      wrapped = true;
    }
    if (newLineAfter) addLine();
  }

  void finishImage(int32_t index, bool afterSpace) {
    // An index outside the list, or a missing element, adds nothing.
    if (index < 0 || static_cast<std::size_t>(index) >= images_.size() || !images_[static_cast<std::size_t>(index)]) return;
    BaseElement* image = images_[static_cast<std::size_t>(index)];
    if (!place(image, afterSpace && maxWidth_ != 0)) place(image, false);
  }

  BaseElement* addLine() {
    BaseElement* line = BaseElement::create();
    const auto anchor = static_cast<int8_t>(style_.alignment + BaseElement::TOP);
    line->setAnchors(anchor, anchor);
    lines_->addObject(line);
    return line;
  }

  // Places the piece in the last line, or in a new one when it must wrap; false when it would
  // cross the maximum width and wrapping is allowed (the caller starts a new line with it).
  bool place(BaseElement* piece, bool wrapAllowed) {
    piece->setScale(scale_ * style_.scaleX, scale_ * style_.scaleY);
    piece->setPosition(style_.offsetX, style_.offsetY);
    piece->rotation = style_.rotation;
    const auto anchor = static_cast<int8_t>(style_.direction == BaseElement::LEFT ? BaseElement::RIGHT | BaseElement::VCENTER
                                                                                  : BaseElement::LEFT | BaseElement::VCENTER);
    piece->setAnchors(anchor, anchor);

    BaseElement* line = lines_->lastObject();
    if (!line || wrapPending_) {
      line = addLine();
      wrapPending_ = false;
    } else if (wrapAllowed && piece->x + line->width + piece->width * piece->scaleX > maxWidth_) {
      wrapPending_ = true;
      return false;
    }

    BaseElement* first = line->childrenCount() > 0 ? line->getChild(0) : nullptr;
    if (!first) {
      line->height = piece->height * piece->scaleY + piece->y;
      piece->y *= 0.5f;
    } else {
      piece->y -= first->y;
    }
    const float m = style_.direction == BaseElement::LEFT ? -1.0f : 1.0f;
    const float x = piece->x;
    piece->x = x + m * line->width - m * 0.5f * piece->width * (1 - piece->scaleX);
    line->width += x + piece->width * piece->scaleX;
    line->addChild(piece);
    return true;
  }

  std::u32string text_;
  int32_t firstFont_;
  int32_t secondFont_;
  float scale_;
  float maxWidth_;
  const std::vector<BaseElement*>& images_;
  PieceStyle style_;
  QvArray<BaseElement>* lines_ = nullptr;
  bool wrapPending_ = false;
};

}  // namespace

RichText* RichText::createWithScale(const QvString* markup, int32_t firstFontId, int32_t secondFontId, float scale,
                                    float maxWidth, const std::vector<BaseElement*>& images) {
  return RichTextBuilder(markup, firstFontId, secondFontId, scale, maxWidth, images).build();
}

RichText* RichText::createWithImages(const QvString* markup, int32_t firstFontId, int32_t secondFontId,
                                     const std::vector<int32_t>& imageIds) {
  std::vector<BaseElement*> images;
  for (int32_t id : imageIds) images.push_back(Image::createWithResIDQuad(id));
  return createWithScale(markup, firstFontId, secondFontId, 1, 0, images);
}

RichText* RichText::createFittingWithImages(const QvString* markup, int32_t firstFontId, int32_t secondFontId,
                                            float maxWidth, float maxHeight, float minScale, float maxScale,
                                            const std::vector<BaseElement*>& images) {
  const float w = maxWidth == 0 ? FLT_MAX : maxWidth;
  const float h = maxHeight == 0 ? FLT_MAX : maxHeight;
  float low = minScale;
  float high = 2 - minScale;
  RichText* best = nullptr;
  float bestScale = 0;
  RichText* last = nullptr;
  bool lastTooLarge = false;
  int32_t tries = 0;
  while (tries < kMaxFittingTries) {
    ++tries;
    const float mid = std::min((low + high) / 2, maxScale);
    last = createWithScale(markup, firstFontId, secondFontId, mid, w, images);
    lastTooLarge = last->height > h || last->width > w;
    if (lastTooLarge) {
      high = mid;
      continue;
    }
    const bool done = last->height == h || mid == maxScale;
    if (!done) low = mid;
    if (!best || last->height > best->height) {
      best = last;
      bestScale = mid;
    }
    if (done) break;
  }
  RichText* result = last;
  if (tries == kMaxFittingTries && lastTooLarge && best) {
    // Built once more: the shared image elements took the geometry of the last try.
    result = createWithScale(markup, firstFontId, secondFontId, bestScale, w, images);
  }
  setParentLinksRecursively(result);
  return result;
}

void setParentLinksRecursively(BaseElement* element) {
  if (!element) return;
  for (int32_t i = 0; i < element->childrenCount(); ++i) {
    BaseElement* child = element->getChild(i);
    if (!child) continue;
    child->parent = element;
    setParentLinksRecursively(child);
  }
}
