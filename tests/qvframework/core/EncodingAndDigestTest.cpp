/*
 * Checks the text and digest helpers against fixed tables: UTF-8 in both directions, percent and
 * XML escaping, comma lists and MD5. Where a table isn't enough, a second opinion is used: the
 * engine's own XML reader must undo the escaping, and OpenSSL must agree on the digests. MD5 is
 * also fed in pieces of many sizes to show that only the bytes count, not how they are cut.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>

#include "qvframework/core/Md5.h"
#include "qvframework/core/QvData.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/TextEncoding.h"
#include "qvframework/core/XmlDom.h"
#include "tests/support/TestSupport.h"

namespace {

// For the tests that create engine objects such as QvString, QvData or XMLDocument; those working
// on plain standard strings use TEST.
class EncodingAndDigestTest : public EngineTest {};

TEST(TextEncodingTest, Utf8DecodingTable) {
  // A byte that can't be decoded becomes one U+FFFD and reading goes on at the next byte, so the
  // five bytes starting with F8 give five marks. A sequence cut off by the end of the input gives
  // nothing. The case with a NUL states its length, since a plain literal would end there.
  struct Case {
    std::string bytes;
    std::u32string units;
  } cases[] = {
      {"\xC3\xA9", U"\u00e9"},
      {"\xE2\x82\xAC", U"\u20ac"},
      {"\xF0\x9F\x98\x80", U"\U0001F600"},
      {"\x41\xC3\x41", U"A\uFFFDA"},  // the second A is not swallowed
      {"\x80", U"\uFFFD"},
      {"\xFF", U"\uFFFD"},
      {"\xF8\x88\x80\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"ab\xC3", U"ab"},  // cut off by the end: dropped
      {"\xE2\x82", U""},
      {std::string("a\0b", 3), std::u32string(U"a\0b", 3)},
      {"", U""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.bytes));
    EXPECT_EQ(utf8ToUtf32(c.bytes), c.units);
  }
  // Encoded surrogates are passed through as the assembled value.
  EXPECT_EQ(utf8ToUtf32("\xED\xA0\x80"), std::u32string(1, char32_t(0xD800)));
}

TEST(TextEncodingTest, Utf8EncodingTable) {
  // Encoding stops at the first unit it can't write, a surrogate or a value above 10FFFF: 'A',
  // D800, 'B' gives just "A", and the 'B' is lost.
  struct Case {
    std::u32string units;
    std::string bytes;
  } cases[] = {
      {U"A", "A"},
      {U"\u00e9", "\xC3\xA9"},
      {U"\u20ac", "\xE2\x82\xAC"},
      {U"\U0001F600", "\xF0\x9F\x98\x80"},
      {std::u32string{U'A', char32_t(0xD800), U'B'}, "A"},
      {std::u32string{U'x', char32_t(0x110000)}, "x"},
      {std::u32string{char32_t(0xFFFF)}, "\xEF\xBF\xBF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.bytes));
    EXPECT_EQ(utf32ToUtf8(c.units), c.bytes);
  }
}

TEST(TextEncodingTest, LowerCaseOnlyTouchesAscii) {
  EXPECT_EQ(asciiToLower(U'A'), U'a');
  EXPECT_EQ(asciiToLower(U'Z'), U'z');
  // '[' comes right after 'Z', so this checks the upper end of the range.
  EXPECT_EQ(asciiToLower(U'['), U'[');
  EXPECT_EQ(asciiToLower(U'\u00C9'), U'\u00C9');
}

TEST(TextEncodingTest, PercentEncodingKeepsOnlyUnreservedCharacters) {
  // Works byte by byte: a space is %20 and not '+', a NUL doesn't end the text, and FF gives
  // exactly two digits although char may be signed.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"AZaz09-._~", "AZaz09-._~"},
      {"a b&c=d?e/f+g%h#i", "a%20b%26c%3Dd%3Fe%2Ff%2Bg%25h%23i"},
      {"\xC3\xA9\x01\xFF", "%C3%A9%01%FF"},
      {std::string("\0x", 2), "%00x"},
  };
  for (const auto& [raw, encoded] : cases) EXPECT_EQ(percentEncode(raw), encoded) << raw;
}

TEST(TextEncodingTest, QueryValueEncodingKeepsLettersDigitsAndFewMarks) {
  // Unlike percentEncode, this escapes '-', '.' and '_' but leaves ' ( ) * and ! as they are.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"AZaz09'()*!~", "AZaz09'()*!~"},
      {"-._", "%2D%2E%5F"},
      {"a&b#c=d?e/f+g%h i", "a%26b%23c%3Dd%3Fe%2Ff%2Bg%25h%20i"},
      {"iPad2,5", "iPad2%2C5"},
      // Each byte of the UTF-8 form, never the character narrowed to one byte.
      {"\xC3\xA9\xE2\x82\xAC", "%C3%A9%E2%82%AC"},
      {std::string("\0\x7F", 2), "%00%7F"},
  };
  for (const auto& [raw, encoded] : cases) EXPECT_EQ(queryValueEncode(raw), encoded) << raw;
}

// What the escape writes, the engine's XML reader gives back unchanged, in text and in either
// kind of quoted attribute.
TEST_F(EncodingAndDigestTest, XmlEscapingSurvivesTheReader) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"plain text 123", "plain text 123"},
      {"a&b<c>d\"e'f", "a&amp;b&lt;c&gt;d&quot;e&apos;f"},
      {"&amp;", "&amp;amp;"},
      {"https://x.test/?a=1&b='2'", "https://x.test/?a=1&amp;b=&apos;2&apos;"},
      {"\xC3\xA9\xE2\x82\xAC", "\xC3\xA9\xE2\x82\xAC"},
  };
  for (const auto& [raw, escaped] : cases) {
    // Text that already looks escaped is escaped again, so "&amp;" becomes "&amp;amp;" and reads
    // back as "&amp;".
    EXPECT_EQ(xmlEscape(raw), escaped) << raw;
    // One attribute is in single quotes and the other in double quotes, so each kind of quote left
    // unescaped would end one of them early.
    const std::string xml = "<e a='" + escaped + "' b=\"" + escaped + "\"><t>" + escaped + "</t></e>";
    XMLDocument* document = XMLDocument::create();
    ASSERT_TRUE(document->parseBytes(xml.data(), xml.size())) << xml;
    EXPECT_EQ(document->root->getAttribute(U"a"_qs)->toStdString(), raw);
    EXPECT_EQ(document->root->getAttribute(U"b"_qs)->toStdString(), raw);
    XMLNode* text = document->root->findChild(U"t"_qs, false);
    ASSERT_NE(text, nullptr);
    // An element without content may have a null text, which counts as empty here.
    EXPECT_EQ(text->text ? text->text->toStdString() : std::string(), raw) << xml;
  }
}

TEST(TextEncodingTest, SplitAndMergeLists) {
  // Empty items at the start and in the middle are kept, but the one after a trailing comma is
  // dropped.
  EXPECT_EQ(splitString("a,,b,", ','), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(splitString(",a", ','), (std::vector<std::string>{"", "a"}));
  EXPECT_TRUE(splitString("", ',').empty());
  // The merged list holds "q" once. The items are sorted before comparing, so the test asks for no
  // particular order, only for the same result when the two lists are swapped.
  const std::string merged = mergeCommaLists("p,q", "q,r");
  std::vector<std::string> items = splitString(merged, ',');
  std::sort(items.begin(), items.end());
  EXPECT_EQ(items, (std::vector<std::string>{"p", "q", "r"}));
  EXPECT_EQ(mergeCommaLists("q,r", "p,q"), merged);
  EXPECT_EQ(mergeCommaLists("", ""), "");
}

TEST_F(EncodingAndDigestTest, Md5MatchesRfc1321Vectors) {
  struct Case {
    const char* text;
    const char* digest;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    QvString* hex = md5HexOfString(QvString::createWithUtf8(c.text, -1));
    EXPECT_EQ(hex->toStdString(), c.digest);
    EXPECT_EQ(hex->length(), 32);
  }
  // Non-ASCII text is digested as its UTF-8 bytes.
  EXPECT_EQ(md5HexOfString(U"\u00e9"_qs)->toStdString(), md5Hex("\xC3\xA9", 2));
  // Raw data and text with the same bytes give the same digest.
  EXPECT_EQ(md5HexOfData(QvData::createWithBytes("abc", 3))->toStdString(), "900150983cd24fb0d6963f7d28e17f72");
}

// Returns an empty string if OpenSSL fails, which can't equal a 32-digit digest, so the failure
// shows up in the comparison.
std::string opensslMd5Hex(const std::string& input) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (!EVP_Digest(input.data(), input.size(), digest, &size, EVP_md5(), nullptr)) return "";
  std::string hex;
  char pair[3];
  for (unsigned int i = 0; i < size; ++i) {
    std::snprintf(pair, sizeof pair, "%02x", digest[i]);
    hex += pair;
  }
  return hex;
}

// The lengths around the padding boundaries: the length field fits into the last block or
// needs one more.
TEST(Md5Test, PaddingBoundariesAgreeWithAnIndependentImplementation) {
  // MD5 adds one marker byte and an 8-byte length. 55 bytes fill a 64-byte block exactly (55 + 1 +
  // 8), while 56 need a second block; 119 and 120 are the same edge one block later.
  for (std::size_t length : {0u, 1u, 54u, 55u, 56u, 57u, 63u, 64u, 65u, 118u, 119u, 120u, 121u, 127u, 128u}) {
    SCOPED_TRACE(length);
    std::string input;
    for (std::size_t i = 0; i < length; ++i) input.push_back(static_cast<char>('a' + i * 13 % 26));
    EXPECT_EQ(md5Hex(input.data(), input.size()), opensslMd5Hex(input));
  }
}

TEST(Md5Test, ChunkingDoesNotChangeTheDigest) {
  std::string input;
  // Multiplying by 7 and keeping the low byte runs through all 256 byte values.
  for (int i = 0; i < 1000; ++i) input.push_back(static_cast<char>(i * 7));
  const std::string whole = md5Hex(input.data(), input.size());
  // Sizes below, at and above the 64-byte block make the context carry part of a block from one
  // call to the next.
  for (std::size_t chunk : {1u, 3u, 55u, 56u, 63u, 64u, 65u, 200u}) {
    SCOPED_TRACE(chunk);
    Md5Context context;
    md5Init(&context);
    for (std::size_t at = 0; at < input.size(); at += chunk) {
      md5Update(&context, input.data() + at, std::min(chunk, input.size() - at));
    }
    // An update with no bytes, and a null pointer, must leave the context as it is.
    md5Update(&context, nullptr, 0);
    uint8_t digest[16];
    md5Final(&context, digest);
    EXPECT_EQ(md5Hex(input.data(), input.size()), whole);
    char hex[33];
    // Each call writes two digits and a NUL that the next call overwrites; the last NUL lands in
    // hex[32].
    for (int i = 0; i < 16; ++i) snprintf(hex + i * 2, 3, "%02x", digest[i]);
    EXPECT_EQ(std::string(hex), whole);
  }
}

}  // namespace
