#pragma once

#include <string>
#include <vector>

// UTF-8 <-> UTF-32 at the engine's platform and file boundaries, and comma-list helpers.

// Malformed input becomes U+FFFD; a sequence cut off by the end of the input is dropped.
std::u32string utf8ToUtf32(const std::string& bytes);
std::u32string utf8ToUtf32(const char* bytes, std::size_t length);
// Stops at the first surrogate or unit above U+10FFFF and keeps what came before it.
std::string utf32ToUtf8(const std::u32string& units);
std::string utf32ToUtf8(const char32_t* units, std::size_t length);

inline char32_t asciiToLower(char32_t unit) { return (unit >= 0x41 && unit <= 0x5A) ? unit + 0x20 : unit; }

// Every byte outside the unreserved URL characters (letters, digits, "-._~") as %XX, for
// query keys and values.
std::string percentEncode(const std::string& bytes);
// The query value rule of every request the game builds itself: of the text's UTF-8 bytes,
// letters, digits and '()*!~ stay and every other byte (including "-._") becomes %XX.
std::string queryValueEncode(const std::string& utf8);
// The text as XML character data or an attribute value in either quotes: & < > " ' as their
// named entities, every other byte as it is.
std::string xmlEscape(const std::string& text);
// An http or https address (either case) with something after the "://": the only addresses the
// game hands to a browser when they come from outside.
bool isWebAddress(const std::string& url);

// Pieces between delimiters, as a line-by-line read gives them: empty pieces are kept, a
// trailing delimiter adds no empty piece, an empty text gives none.
std::vector<std::string> splitString(const std::string& text, char delimiter);
// Every distinct item of two comma-separated lists once, joined by ','. The order is not significant.
std::string mergeCommaLists(const std::string& a, const std::string& b);
