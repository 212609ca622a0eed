#include "qvframework/text/BidiOrder.h"

#include <algorithm>

namespace BidiOrder {
namespace {

enum class Kind { kLeftToRight, kRightToLeft, kNumber, kNeutral };

bool isRightToLeftLetter(char32_t c) {
  return (c >= 0x0590 && c <= 0x08FF && !(c >= 0x0660 && c <= 0x0669) && !(c >= 0x06F0 && c <= 0x06F9)) ||
         (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF) || (c >= 0x10800 && c <= 0x10FFF) ||
         (c >= 0x1E800 && c <= 0x1EFFF);
}

bool isDigit(char32_t c) {
  return (c >= U'0' && c <= U'9') || (c >= 0x0660 && c <= 0x0669) || (c >= 0x06F0 && c <= 0x06F9);
}

// Accents over the letter before: they read with it.
bool isCombiningMark(char32_t c) { return c >= 0x0300 && c <= 0x036F; }

bool isNeutral(char32_t c) {
  if (c < 0x80) return !((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || isDigit(c));
  return c <= 0xBF || c == 0xD7 || c == 0xF7 || (c >= 0x2000 && c <= 0x2BFF) || (c >= 0x3000 && c <= 0x303F);
}

// One of these between two digits belongs to the number ("1,000", "3:05", "2-1").
bool isNumberSeparator(char32_t c) {
  return c == U',' || c == U'.' || c == U':' || c == U'/' || c == U'+' || c == U'-' || c == 0xA0;
}

// These next to a number belong to it ("%1", "50%", "$5", "#3").
bool isNumberSign(char32_t c) {
  return c == U'%' || c == U'#' || c == U'$' || (c >= 0xA2 && c <= 0xA5) || c == 0xB0 || c == 0xB1 ||
         c == 0x2030 || (c >= 0x20A0 && c <= 0x20CF);
}

bool isWhitespace(char32_t c) { return c == U' ' || c == U'\t' || (c >= 0x2000 && c <= 0x200A) || c == 0x3000; }

char32_t mirrored(char32_t c) {
  static constexpr char32_t kPairs[][2] = {{U'(', U')'}, {U'[', U']'}, {U'{', U'}'}, {U'<', U'>'}, {0xAB, 0xBB}, {0x2039, 0x203A}};
  for (const auto& pair : kPairs) {
    if (c == pair[0]) return pair[1];
    if (c == pair[1]) return pair[0];
  }
  return c;
}

Kind kindOf(char32_t c) {
  if (isRightToLeftLetter(c)) return Kind::kRightToLeft;
  if (isDigit(c)) return Kind::kNumber;
  if (isNeutral(c)) return Kind::kNeutral;
  return Kind::kLeftToRight;
}

std::vector<Kind> resolvedKinds(const char32_t* codes, int32_t n, Kind base) {
  std::vector<Kind> kinds(static_cast<std::size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    kinds[i] = isCombiningMark(codes[i]) ? (i > 0 ? kinds[i - 1] : base) : kindOf(codes[i]);
  }
  auto kindAt = [&](int32_t i) { return i >= 0 && i < n ? kinds[i] : Kind::kNeutral; };
  // Separators and signs join their numbers.
  for (int32_t i = 1; i + 1 < n; ++i) {
    if (isNumberSeparator(codes[i]) && kinds[i - 1] == Kind::kNumber && kinds[i + 1] == Kind::kNumber) {
      kinds[i] = Kind::kNumber;
    }
  }
  for (int32_t i = 0; i < n; ++i) {
    if (kinds[i] != Kind::kNumber) continue;
    for (int32_t k = i - 1; k >= 0 && kinds[k] == Kind::kNeutral && isNumberSign(codes[k]); --k) kinds[k] = Kind::kNumber;
    for (int32_t k = i + 1; kindAt(k) == Kind::kNeutral && isNumberSign(codes[k]); ++k) kinds[k] = Kind::kNumber;
  }
  // A number after left-to-right letters is simply part of that text.
  Kind strong = base;
  for (int32_t i = 0; i < n; ++i) {
    if (kinds[i] == Kind::kLeftToRight || kinds[i] == Kind::kRightToLeft) strong = kinds[i];
    else if (kinds[i] == Kind::kNumber && strong == Kind::kLeftToRight) kinds[i] = Kind::kLeftToRight;
  }
  // Neutrals between two sides of one direction take it (a number counts as right to left
  // here); otherwise the paragraph's.
  auto side = [&](int32_t i) {
    const Kind kind = i >= 0 && i < n ? kinds[i] : base;
    return kind == Kind::kNumber ? Kind::kRightToLeft : kind;
  };
  for (int32_t i = 0; i < n;) {
    if (kinds[i] != Kind::kNeutral) {
      ++i;
      continue;
    }
    int32_t end = i;
    while (end < n && kinds[end] == Kind::kNeutral) ++end;
    const Kind before = side(i - 1);
    const Kind resolved = before == side(end) ? before : base;
    std::fill(kinds.begin() + i, kinds.begin() + end, resolved);
    i = end;
  }
  return kinds;
}

}  // namespace

bool isRightToLeftParagraph(const char32_t* codes, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    const Kind kind = kindOf(codes[i]);
    if (kind == Kind::kRightToLeft) return true;
    if (kind == Kind::kLeftToRight && !isCombiningMark(codes[i])) return false;
  }
  return false;
}

VisualLine visualLine(const char32_t* codes, int32_t count, bool rightToLeftParagraph) {
  VisualLine line;
  const int32_t n = std::max(count, 0);
  line.codes.assign(codes, codes + n);
  line.logicalIndex.resize(static_cast<std::size_t>(n));
  for (int32_t i = 0; i < n; ++i) line.logicalIndex[i] = i;
  if (!rightToLeftParagraph && std::none_of(codes, codes + n, isRightToLeftLetter)) return line;

  // Embedding levels: even reads left to right, odd right to left; numbers inside right-to-left
  // text sit one level up so that they keep their own order.
  const int32_t baseLevel = rightToLeftParagraph ? 1 : 0;
  const std::vector<Kind> kinds =
      resolvedKinds(codes, n, rightToLeftParagraph ? Kind::kRightToLeft : Kind::kLeftToRight);
  std::vector<int32_t> levels(static_cast<std::size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    switch (kinds[i]) {
      case Kind::kLeftToRight: levels[i] = baseLevel == 0 ? 0 : 2; break;
      case Kind::kRightToLeft: levels[i] = 1; break;
      default: levels[i] = 2; break;
    }
  }
  // Spaces at the end of the line stay at the paragraph's end.
  for (int32_t i = n - 1; i >= 0 && isWhitespace(codes[i]); --i) levels[i] = baseLevel;

  // From the highest level down to the lowest odd one, every run at that level or above turns.
  const int32_t highest = n > 0 ? *std::max_element(levels.begin(), levels.end()) : 0;
  for (int32_t level = highest; level >= 1; --level) {
    for (int32_t i = 0; i < n;) {
      if (levels[line.logicalIndex[i]] < level) {
        ++i;
        continue;
      }
      int32_t end = i;
      while (end < n && levels[line.logicalIndex[end]] >= level) ++end;
      std::reverse(line.logicalIndex.begin() + i, line.logicalIndex.begin() + end);
      i = end;
    }
  }
  for (int32_t k = 0; k < n; ++k) {
    const int32_t i = line.logicalIndex[k];
    line.codes[k] = levels[i] % 2 == 1 ? mirrored(codes[i]) : codes[i];
  }
  return line;
}

}  // namespace BidiOrder
