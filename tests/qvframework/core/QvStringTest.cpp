/*
 * Pins down how QvString holds text as 32-bit units and how it converts, searches, splits, parses
 * and formats that text. Several tests are tables: each row becomes a QvString, SCOPED_TRACE names
 * the row in a failure, and results are mostly compared as UTF-8 through the helpers utf8 and s8.
 * The tests release just the string from newCopy and delete just the array from getCString.
 */
#include <gtest/gtest.h>

#include "qvframework/core/QvArray.h"
#include "qvframework/core/QvData.h"
#include "qvframework/core/QvNumber.h"
#include "qvframework/core/QvString.h"
#include "tests/support/TestSupport.h"

namespace {

class QvStringTest : public EngineTest {};

// Null gets a text of its own, so a missing string is not mistaken for an empty one and does not
// crash the comparison.
std::string utf8(const QvString* s) { return s ? s->toStdString() : std::string("<null>"); }
// A length of -1 means the text runs up to its terminating zero.
QvString* s8(const char* text) { return QvString::createWithUtf8(text, -1); }

TEST_F(QvStringTest, CreationForms) {
  const char32_t units[] = {U'a', U'b', 0, U'c'};
  // The same array gives 2 units with -1, which stops at the zero, and 4 with an explicit length,
  // which keeps the zero as a unit.
  EXPECT_EQ(QvString::createWithUtf32(units, -1)->length(), 2);
  EXPECT_EQ(QvString::createWithUtf32(units, 4)->length(), 4);
  // Five bytes, but length() counts decoded units: two accented letters and the t between them.
  EXPECT_EQ(QvString::createWithUtf8("\xC3\xA9t\xC3\xA9", -1)->length(), 3);
  const char withZero[] = {'a', 0, 'b'};
  EXPECT_EQ(QvString::createWithUtf8(withZero, 3)->length(), 3);
  // This form does not decode UTF-8. The single byte 0xFF is sign-extended to a full 32-bit unit.
  EXPECT_EQ(QvString::createWithCString("\xFF", -1)->characterAtIndex(0), char32_t(0xFFFFFFFF));
  EXPECT_EQ(utf8(QvString::createWithStdString(std::string("ab\0cd", 5))), "ab");
  QvString* copy = QvString::newCopy(U"xyz"_qs);
  EXPECT_EQ(copy->count, 1);
  EXPECT_EQ(utf8(copy), "xyz");
  copy->release();
}

TEST_F(QvStringTest, EqualityAndHash) {
  QvString* a = U"PREFS_LOCALE"_qs;
  QvString* b = s8("PREFS_LOCALE");
  EXPECT_TRUE(a->isEqualToString(b));
  EXPECT_TRUE(a->isEqual(b));
  EXPECT_EQ(a->hash(), b->hash());
  EXPECT_FALSE(a->isEqualToString(nullptr));
  EXPECT_FALSE(QvString::equal(nullptr, a));
  // isEqual accepts other kinds of object, so it must check the kind before comparing contents.
  EXPECT_FALSE(a->isEqual(QvNumber::numberWithInt(1)));
  EXPECT_EQ(U""_qs->hash(), 0x811C9DC5u);
  // FNV-1a over whole 32-bit units: "a" is 0x811C9DC5 ^ 0x61, times the prime.
  EXPECT_EQ(U"a"_qs->hash(), (0x811C9DC5u ^ 0x61u) * 16777619u);
}

TEST_F(QvStringTest, PrefixSuffixAndSearch) {
  QvString* text = U"abcdef"_qs;
  struct Case {
    const char32_t* needle;
    bool prefix, suffix;
    // A needle that is not found gives location 0 and length 0, the same range as the empty
    // needle, so the range alone cannot tell the two apart.
    int32_t location, length;
  } cases[] = {
      {U"", true, true, 0, 0},        {U"abc", true, false, 0, 3}, {U"def", false, true, 3, 3},
      {U"cd", false, false, 2, 2},    {U"x", false, false, 0, 0},  {U"abcdefg", false, false, 0, 0},
  };
  for (const auto& c : cases) {
    QvString* needle = QvString::createWithUtf32(c.needle, -1);
    SCOPED_TRACE(utf8(needle));
    EXPECT_EQ(text->hasPrefix(needle), c.prefix);
    EXPECT_EQ(text->hasSuffix(needle), c.suffix);
    const QvRange range = text->rangeOfString(needle);
    EXPECT_EQ(range.location, c.location);
    EXPECT_EQ(range.length, c.length);
  }
}

TEST_F(QvStringTest, SubstringsCountNegativeIndicesFromTheEnd) {
  QvString* text = U"abcdef"_qs;
  // The text has 6 units, so -3 means index 3 and leaves "def"; as an end, -2 below means index 4
  // and leaves "abcd".
  EXPECT_EQ(utf8(text->substringFromIndex(-3)), "def");
  EXPECT_EQ(utf8(text->substringFromIndex(2)), "cdef");
  EXPECT_EQ(utf8(text->substringToIndex(-2)), "abcd");
  EXPECT_EQ(utf8(text->substringToIndex(2)), "ab");
  // The second argument is a length, not an end index: 3 units from index 1.
  EXPECT_EQ(utf8(text->substringWithRange(1, 3)), "bcd");
}

TEST_F(QvStringTest, SplitTable) {
  struct Case {
    const char* text;
    // Empty pieces are kept at the start and in the middle, but one at the end is dropped. So "a,"
    // gives one piece, "," gives one empty piece and an empty text gives none.
    std::vector<std::string> pieces;
  } cases[] = {
      {"a,b", {"a", "b"}}, {",a", {"", "a"}},    {"a,,b", {"a", "", "b"}}, {"a,", {"a"}},
      {",", {""}},         {"abc", {"abc"}},      {"", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    QvArray<QvString>* pieces = s8(c.text)->componentsSeparatedByString(U","_qs);
    std::vector<std::string> got;
    for (QvString* piece : *pieces) got.push_back(utf8(piece));
    EXPECT_EQ(got, c.pieces);
  }
  // Multi-unit separators.
  QvArray<QvString>* pieces = U"x::y::z"_qs->componentsSeparatedByString(U"::"_qs);
  ASSERT_EQ(pieces->count(), 3);
  EXPECT_EQ(utf8(pieces->objectAtIndex(2)), "z");
}

TEST_F(QvStringTest, Join) {
  auto* items = QvArray<QvString>::create();
  // Joining no items gives null, not an empty string, so callers must allow for it.
  EXPECT_EQ(QvString::componentsJoinedByString(items, U","_qs), nullptr);
  QvString* only = U"one"_qs;
  items->addObject(only);
  // Compares pointers: a single item is returned itself, not copied, so editing the result in
  // place would change the item too.
  EXPECT_EQ(QvString::componentsJoinedByString(items, U","_qs), only);
  items->addObject(U"two"_qs);
  items->addObject(U"three"_qs);
  EXPECT_EQ(utf8(QvString::componentsJoinedByString(items, U", "_qs)), "one, two, three");
}

TEST_F(QvStringTest, AppendingStopsAtAZeroUnit) {
  const char32_t withZero[] = {U'b', 0, U'c'};
  QvString* joined = QvString::stringByAppendingString(U"a"_qs, QvString::createWithUtf32(withZero, 3));
  EXPECT_EQ(utf8(joined), "ab");
}

TEST_F(QvStringTest, NumberParsingTable) {
  struct Case {
    const char* text;
    // Both integer forms skip leading spaces, stop at the first character that is not a digit, and
    // clamp to their own range: 9999999999 becomes INT32_MAX here but stays whole as a 64-bit
    // value.
    int32_t intValue;
    int64_t longValue;
    // Exponents count, so "1e3x" is 1000 here though its integer value is 1. Unlike strtod, "inf"
    // and hexadecimal floats are not accepted.
    double doubleValue;
    // Only lower-case "true" counts, after optional spaces; "1" is false.
    bool boolValue;
    // The last run of digits anywhere in the text, without its sign: "-17" gives 17, "12.5" gives
    // 5 and "Pack 2 of 1000" gives 1000.
    int32_t lastInt;
  } cases[] = {
      {"  42abc", 42, 42, 42.0, false, 42},
      {"abc", 0, 0, 0.0, false, 0},
      {"-17", -17, -17, -17.0, false, 17},
      {"+8", 8, 8, 8.0, false, 8},
      {"12.5", 12, 12, 12.5, false, 5},
      {"1e3x", 1, 1, 1000.0, false, 3},
      {"true", 0, 0, 0.0, true, 0},
      {"  true", 0, 0, 0.0, true, 0},
      {"TRUE", 0, 0, 0.0, false, 0},
      {"1", 1, 1, 1.0, false, 1},
      {"1000 coins", 1000, 1000, 1000.0, false, 1000},
      {"Pack 2 of 1000", 0, 0, 0.0, false, 1000},
      {"-5", -5, -5, -5.0, false, 5},
      {"9999999999", INT32_MAX, 9999999999LL, 9999999999.0, false, INT32_MAX},
      {"-9999999999", INT32_MIN, -9999999999LL, -9999999999.0, false, INT32_MAX},
      {"99999999999999999999", INT32_MAX, INT64_MAX, 1e20, false, INT32_MAX},
      {".5", 0, 0, 0.5, false, 5},
      {"inf", 0, 0, 0.0, false, 0},
      {"0x1p3", 0, 0, 0.0, false, 3},
      {"", 0, 0, 0.0, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    QvString* s = s8(c.text);
    EXPECT_EQ(s->intValue(), c.intValue);
    EXPECT_EQ(s->longLongValue(), c.longValue);
    EXPECT_DOUBLE_EQ(s->doubleValue(), c.doubleValue);
    EXPECT_FLOAT_EQ(s->floatValue(), static_cast<float>(c.doubleValue));
    EXPECT_EQ(s->boolValue(), c.boolValue);
    EXPECT_EQ(s->lastIntValue(), c.lastInt);
  }
}

TEST_F(QvStringTest, HexParsing) {
  struct Case {
    const char* text;
    int32_t value;
  } cases[] = {{"ff", 255}, {"  FF", 255}, {"0x1A", 26}, {"7fz", 127}, {"zz", 0}, {"ffffffff", -1}, {"", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Reading stops at the first character that is not a hex digit, so "7fz" is 0x7F, or 127.
    // Eight f digits fill all 32 bits and come out as -1, where intValue would clamp.
    EXPECT_EQ(s8(c.text)->hexIntValue(), c.value);
  }
}

TEST_F(QvStringTest, ConversionsOut) {
  QvString* text = s8("h\xC3\xA9llo");
  EXPECT_EQ(text->toStdString(), "h\xC3\xA9llo");
  EXPECT_EQ(text->toStdWString(), U"h\u00e9llo");
  // The narrow form writes the accented letter as the single byte 0xE9, not as its two UTF-8
  // bytes.
  EXPECT_EQ(text->toNarrowStdString(), std::string("h\xE9llo"));
  // The array belongs to the caller and must be freed with delete[].
  char* c = U"key"_qs->getCString();
  EXPECT_STREQ(c, "key");
  delete[] c;
  QvData* data = text->dataUsingUtf8();
  // The accented letter takes two bytes and the other four letters one each; no terminating zero
  // is counted.
  EXPECT_EQ(data->length(), 6);
  // A surrogate ends the UTF-8 form.
  const char32_t broken[] = {U'A', 0xD800, U'B'};
  EXPECT_EQ(QvString::createWithUtf32(broken, 3)->toStdString(), "A");
}

TEST_F(QvStringTest, InPlaceEdits) {
  QvString* s = QvString::createWithUtf8("MiXeD Case 9", -1);
  EXPECT_EQ(utf8(s->lowercaseInPlace()), "mixed case 9");
  // The text has 12 units, so just 7 follow index 5. The length of 100 is cut to those instead of
  // reaching past the end.
  s->deleteCharactersInRange(5, 100);
  EXPECT_EQ(utf8(s), "mixed");
  s->deleteCharactersInRange(0, 2);
  EXPECT_EQ(utf8(s), "xed");
}

TEST_F(QvStringTest, StringWithFormatTable) {
  struct Case {
    // The rules differ from printf. A width pads with zeros even without the 0 flag, so "%3d" of 7
    // is "007", and the minus sign is not counted in it, so "%03d" of -5 is "-005". The
    // unsupported "%f" vanishes without using up an argument, which is why the 4 goes to the "%d"
    // after it.
    const char32_t* format;
    int a, b;
    const char* expected;
  } ints[] = {
      {U"%d:%02d", 3, 7, "3:07"}, {U"%3d|%d", 7, 0, "007|0"},   {U"%02d|%03d", 123, -5, "123|-005"},
      {U"%d_%d", -1, 20, "-1_20"}, {U"%d-%d", 0, 0, "0-0"},      {U"%3d%d", 0, 1, "0001"},
      {U"a%fb%d", 4, 0, "ab4"},   {U"100%%|%d", 1, 0, "100%|1"}, {U"%d", INT32_MIN, 0, "-2147483648"},
  };
  for (const auto& c : ints) {
    QvString* format = QvString::createWithUtf32(c.format, -1);
    SCOPED_TRACE(utf8(format));
    EXPECT_EQ(utf8(QvString::stringWithFormat(format, c.a, c.b)), c.expected);
  }
  EXPECT_EQ(utf8(QvString::stringWithFormat(U"%@id=%d"_qs, U"a&"_qs, 12)), "a&id=12");
  // A null string adds nothing to the result. The cast gives the null the type of a string
  // pointer.
  EXPECT_EQ(utf8(QvString::stringWithFormat(U"[%@]%@"_qs, static_cast<QvString*>(nullptr), U"x"_qs)), "[]x");
  EXPECT_EQ(utf8(QvString::stringWithFormat(U"interstitial:%dx%d"_qs, 640, 960)), "interstitial:640x960");
}

TEST_F(QvStringTest, NumberedFormatterTable) {
  EXPECT_EQ(formatNumbered("%1_%2", "ENERGY", "3"), "ENERGY_3");
  EXPECT_EQ(formatNumbered("%1", -7), "-7");
  EXPECT_EQ(formatNumbered("%1", 0.1f), "0.1");
  // Floating-point values keep six significant digits and switch to an exponent when very large or
  // small, as with printf's "%g".
  EXPECT_EQ(formatNumbered("%1", 1234567.0), "1.23457e+06");
  EXPECT_EQ(formatNumbered("%1", 0.00001), "1e-05");
  EXPECT_EQ(formatNumbered("%1", 3.14159265), "3.14159");
  EXPECT_EQ(formatNumbered("%1", 4294967295u), "4294967295");
  EXPECT_EQ(formatNumbered("%1", int64_t{-9000000000}), "-9000000000");
  EXPECT_EQ(formatNumbered("%2-%1-%2", "a", "b"), "b-a-b");
  // A number with no matching argument stays in the text as it is. Counting starts at 1, so "%0"
  // is never filled in.
  EXPECT_EQ(formatNumbered("%3", "a", "b"), "%3");
  EXPECT_EQ(formatNumbered("%0", "a"), "%0");
  EXPECT_EQ(formatNumbered("%1%2", "a", "b"), "ab");
  // A doubled percent sign is no escape here: the first stays as text and "%1" is still replaced.
  EXPECT_EQ(formatNumbered("%%1", "a"), "%a");
  EXPECT_EQ(formatNumbered("%01", "a"), "a");
  EXPECT_EQ(formatNumbered("a%1b", ""), "ab");
  EXPECT_EQ(formatNumbered("%1", "%1%2"), "%1%2");  // inserted text is not scanned again
  // The digits after the percent sign are read together, so this asks for argument eleven, not for
  // the first followed by a 1. With two arguments it stays as text; with eleven, below, it gives
  // "k".
  EXPECT_EQ(formatNumbered("%11", "a", "b"), "%11");
  EXPECT_EQ(formatNumbered("%11", 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, "k"), "k");
  // Too large for a 64-bit integer, so it must not wrap round to an index that happens to exist.
  EXPECT_EQ(formatNumbered("%99999999999999999999", "a"), "%99999999999999999999");
  EXPECT_EQ(formatNumbered("%", "a"), "%");
  EXPECT_EQ(formatNumbered("100%", "a"), "100%");

  EXPECT_EQ(utf8(QvString::format(U"PREFS_USER_ID_%1"_qs, 5)), "PREFS_USER_ID_5");
  EXPECT_EQ(utf8(QvString::format(U"%1:%2%3", U"x"_qs, 2u, "z")), "x:2z");
  // Characters outside ASCII have to come through whole from both the format and the argument.
  EXPECT_EQ(utf8(QvString::format(s8("\xC3\xA9 %1 \xE2\x82\xAC"), U"\u00fc"_qs)), "\xC3\xA9 \xC3\xBC \xE2\x82\xAC");
  EXPECT_EQ(utf8(QvString::stringWithInt(-42)), "-42");
  EXPECT_EQ(utf8(QvString::stringWithLongLong(INT64_MIN)), "-9223372036854775808");
  // 2^40 does not fit in 32 bits, so a narrowing on the way would show here.
  EXPECT_EQ(utf8(QvString::formatInt64(U"seq=%1"_qs, 1LL << 40)), "seq=1099511627776");
}

}  // namespace
