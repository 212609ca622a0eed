#include "qvframework/core/XmlNestingScan.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

using Byte = unsigned char;

bool isSpace(Byte c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool isAsciiLetter(Byte c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
// TinyXML takes every byte from 127 up for a letter.
bool isNameStart(Byte c) { return isAsciiLetter(c) || c == '_' || c >= 127; }
bool isNameByte(Byte c) { return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == ':'; }

// The sequences TinyXML skips as white space when it reads UTF-8.
bool isByteOrderMark(const Byte* p) {
  return p[0] == 0xEF && ((p[1] == 0xBB && p[2] == 0xBF) || (p[1] == 0xBF && (p[2] == 0xBE || p[2] == 0xBF)));
}

// TinyXML reads text and attribute values a character at a time, taking a lead byte's length
// from the lead byte alone; it agrees with a byte-by-byte reading only when every lead byte has
// its continuation bytes.
bool leadBytesComplete(const Byte* p) {
  for (; *p; ++p) {
    const int length = (*p >= 0xC2 && *p <= 0xDF) ? 2 : (*p >= 0xE0 && *p <= 0xEF) ? 3 : (*p >= 0xF0 && *p <= 0xF4) ? 4 : 1;
    for (int i = 1; i < length; ++i) {
      if (p[i] < 0x80 || p[i] > 0xBF) return false;
    }
    p += length - 1;
  }
  return true;
}

class Scanner {
 public:
  explicit Scanner(const char* text) : p_(reinterpret_cast<const Byte*>(text)) {}

  XmlNestingScan run() {
    if (!leadBytesComplete(p_)) return {};
    if (isByteOrderMark(p_)) p_ += 3;
    while (*p_) {
      if (*p_ != '<') {
        if (open_.empty() && !isSpace(*p_)) return {};  // TinyXML stops at text outside the root
        ++p_;
        continue;
      }
      if (!readNode()) return {};
    }
    return {true, maxDepth_};
  }

 private:
  struct Name {
    const Byte* start;
    std::size_t length;
  };

  bool at(const char* s, bool ignoreCase = false) const {
    for (std::size_t i = 0; s[i]; ++i) {
      Byte c = p_[i];
      if (ignoreCase && c >= 'A' && c <= 'Z') c = static_cast<Byte>(c - 'A' + 'a');
      if (c != static_cast<Byte>(s[i])) return false;
    }
    return true;
  }

  void skipPast(const char* terminator) {
    while (*p_ && !at(terminator)) ++p_;
    if (*p_) p_ += std::strlen(terminator);
  }

  // False where TinyXML would skip a byte-order mark that this scan cannot follow.
  bool skipSpace() {
    while (isSpace(*p_)) ++p_;
    return !isByteOrderMark(p_);
  }

  bool readName(Name* name) {
    if (!isNameStart(*p_)) return false;
    name->start = p_;
    while (isNameByte(*p_)) ++p_;
    name->length = static_cast<std::size_t>(p_ - name->start);
    return true;
  }

  // At '<' in content or between top-level nodes.
  bool readNode() {
    if (p_[1] == '/') return !open_.empty() && readEndTag();
    if (at("<?xml", true)) return readDeclaration();
    if (at("<!--")) {
      p_ += 4;
      skipPast("-->");
      return true;
    }
    if (at("<![CDATA[")) {
      p_ += 9;
      skipPast("]]>");
      return true;
    }
    if (isNameStart(p_[1])) return readStartTag();
    skipPast(">");  // "<!DOCTYPE ...>" and other nodes TinyXML keeps as unknown, up to the first '>'
    return true;
  }

  bool readAttribute() {
    Name name{};
    if (!readName(&name) || !skipSpace() || *p_ != '=') return false;
    ++p_;
    if (!skipSpace() || !*p_) return false;
    if (*p_ == '"' || *p_ == '\'') {
      const Byte quote = *p_++;
      while (*p_ && *p_ != quote) ++p_;
      if (!*p_) return false;
      ++p_;
      return true;
    }
    while (*p_ && !isSpace(*p_) && *p_ != '/' && *p_ != '>') {
      if (*p_ == '"' || *p_ == '\'') return false;
      ++p_;
    }
    return *p_ != 0;
  }

  bool readStartTag() {
    ++p_;
    Name name{};
    if (!skipSpace() || !readName(&name)) return false;
    for (;;) {
      if (!skipSpace() || !*p_) return false;
      if (*p_ == '/') {
        ++p_;
        if (*p_ != '>') return false;
        ++p_;
        return true;
      }
      if (*p_ == '>') {
        ++p_;
        open_.push_back(name);
        maxDepth_ = std::max(maxDepth_, static_cast<int32_t>(open_.size()));
        return true;
      }
      if (!readAttribute()) return false;
    }
  }

  bool readEndTag() {
    const Name name = open_.back();
    p_ += 2;
    if (std::strncmp(reinterpret_cast<const char*>(p_), reinterpret_cast<const char*>(name.start), name.length) != 0) {
      return false;
    }
    p_ += name.length;
    if (!skipSpace() || *p_ != '>') return false;
    ++p_;
    open_.pop_back();
    return true;
  }

  // TinyXML reads version, encoding and standalone as attributes and steps over anything else
  // up to white space or '>'.
  bool readDeclaration() {
    p_ += 5;
    while (*p_) {
      if (*p_ == '>') {
        ++p_;
        return true;
      }
      if (!skipSpace()) return false;
      if (at("version", true) || at("encoding", true) || at("standalone", true)) {
        if (!readAttribute()) return false;
      } else {
        while (*p_ && *p_ != '>' && !isSpace(*p_)) ++p_;
      }
    }
    return false;
  }

  const Byte* p_;
  std::vector<Name> open_;
  int32_t maxDepth_ = 0;
};

}  // namespace

XmlNestingScan scanXmlNesting(const char* text) { return Scanner(text ? text : "").run(); }

std::size_t countXmlElementStarts(const char* text) {
  std::size_t starts = 0;
  for (const Byte* p = reinterpret_cast<const Byte*>(text); p && *p; ++p) {
    if (*p == '<' && isNameStart(p[1])) ++starts;
  }
  return starts;
}
