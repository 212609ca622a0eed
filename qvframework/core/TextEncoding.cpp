/*
 * Converts text between UTF-8 and UTF-32, splits and merges delimited lists, and escapes text for
 * URLs and XML. The functions share no state and build their results in fresh strings or vectors.
 * The std::string and std::u32string overloads forward to the pointer-and-length versions,
 * mergeCommaLists relies on splitString, and the two URL encoders share encodeBytes, differing
 * only in which punctuation they keep.
 */
#include "qvframework/core/TextEncoding.h"

#include <set>
#include <sstream>

std::u32string utf8ToUtf32(const char* bytes, std::size_t length) {
  std::u32string out;
  // Output never has more units than the input has bytes, because a lead byte emits nothing until
  // its sequence completes or breaks.
  out.reserve(length);
  int expected = 0;
  char32_t value = 0;
  for (std::size_t i = 0; i < length; ++i) {
    const unsigned char b = static_cast<unsigned char>(bytes[i]);
    if (expected > 0) {
      if (b >= 0x80 && b <= 0xBF) {
        // Six payload bits join per continuation byte: E2 82 AC goes 0x02, 0x82, 0x20AC, and the
        // unit is pushed when expected reaches 0.
        value = (value << 6) + (b & 0x3F);
        if (--expected == 0) out.push_back(value);
        continue;
      }
      // Not a continuation: the broken sequence becomes one replacement and b starts afresh.
      out.push_back(0xFFFD);
      expected = 0;
    }
    if (b < 0x80) {
      out.push_back(b);
    } else if (b >= 0xC0 && b <= 0xDF) {
      expected = 1;
      value = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      expected = 2;
      value = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF7) {
      expected = 3;
      value = b & 0x07;
    } else {
      // A continuation byte with no lead before it, or a byte from 0xF8 up, gets its own
      // replacement.
      out.push_back(0xFFFD);
    }
  }
  return out;
}

std::u32string utf8ToUtf32(const std::string& bytes) { return utf8ToUtf32(bytes.data(), bytes.size()); }

std::string utf32ToUtf8(const char32_t* units, std::size_t length) {
  std::string out;
  out.reserve(length);
  for (std::size_t i = 0; i < length; ++i) {
    const uint32_t u = units[i];
    if (u < 0x80) {
      out.push_back(static_cast<char>(u));
    } else if (u < 0x800) {
      // U+00E9 gives 0xC0 | 3 and 0x80 | 0x29, so C3 A9.
      out.push_back(static_cast<char>(0xC0 | (u >> 6)));
      out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    } else if (u <= 0xD7FF || (u >= 0xE000 && u <= 0xFFFF)) {
      out.push_back(static_cast<char>(0xE0 | (u >> 12)));
      out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    } else if (u >= 0x10000 && u <= 0x10FFFF) {
      // U+1F600 gives F0 9F 98 80.
      out.push_back(static_cast<char>(0xF0 | (u >> 18)));
      out.push_back(static_cast<char>(0x80 | ((u >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    } else {
      // Leaves the loop instead of skipping the unit: 'A', 0xD800, 'B' yields just "A".
      break;
    }
  }
  return out;
}

std::string utf32ToUtf8(const std::u32string& units) { return utf32ToUtf8(units.data(), units.size()); }

std::vector<std::string> splitString(const std::string& text, char delimiter) {
  std::vector<std::string> pieces;
  std::istringstream stream(text);
  std::string piece;
  while (std::getline(stream, piece, delimiter)) pieces.push_back(piece);
  return pieces;
}

std::string mergeCommaLists(const std::string& a, const std::string& b) {
  // The set removes duplicates and sorts by byte value: "b,a" and "c,a" merge to "a,b,c".
  std::set<std::string> items;
  for (const auto& item : splitString(a, ',')) items.insert(item);
  for (const auto& item : splitString(b, ',')) items.insert(item);
  std::string merged;
  for (const auto& item : items) {
    // An empty item sorts first and leaves merged empty, so it adds no comma and vanishes: "a,,b"
    // merged with "" gives "a,b".
    if (!merged.empty()) merged.push_back(',');
    merged += item;
  }
  return merged;
}

namespace {

// Every byte for which kept is false as "%" and two upper-case hexadecimal digits.
template <typename Kept>
std::string encodeBytes(const std::string& bytes, Kept kept) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  encoded.reserve(bytes.size());
  for (const char c : bytes) {
    // Plain char may be signed; without the cast a byte such as 0xE9 could become a negative index
    // into kHex. As unsigned it splits into 0xE and 9, giving "%E9".
    const auto b = static_cast<unsigned char>(c);
    const bool alphanumeric = (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
    if (alphanumeric || kept(b)) {
      encoded.push_back(c);
    } else {
      encoded.push_back('%');
      encoded.push_back(kHex[b >> 4]);
      encoded.push_back(kHex[b & 0x0F]);
    }
  }
  return encoded;
}

}  // namespace

std::string percentEncode(const std::string& bytes) {
  // A space is not kept, so it becomes "%20" and not '+'.
  return encodeBytes(bytes, [](unsigned char b) { return b == '-' || b == '.' || b == '_' || b == '~'; });
}

std::string queryValueEncode(const std::string& utf8) {
  return encodeBytes(utf8, [](unsigned char b) {
    return b == '\'' || b == '(' || b == ')' || b == '*' || b == '!' || b == '~';
  });
}

std::string xmlEscape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  // One pass into a separate string, so the '&' of an inserted entity is not escaped again; input
  // that already holds "&amp;" does become "&amp;amp;".
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c;
    }
  }
  return out;
}

bool isWebAddress(const std::string& url) {
  // Without a colon find returns npos and the whole text becomes the scheme; the "://" comparison
  // then fails.
  std::string scheme = url.substr(0, url.find(':'));
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return (scheme == "http" || scheme == "https") && url.compare(scheme.size(), 3, "://") == 0 && url.size() > scheme.size() + 3;
}
