/*
 * Holds text as 32-bit units and converts it to and from UTF-8, single-byte strings, numbers and
 * data objects. The init methods fill an object and return it with its reference still owned by
 * the caller; the create methods wrap them and autorelease. Numeric reads first turn the text into
 * UTF-8 and then scan it with small parsers that stop at the first character that does not fit.
 * Cutting and appending build new strings, while lowercaseInPlace and deleteCharactersInRange
 * change the receiver.
 */
#include "qvframework/core/QvString.h"

#include <clocale>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>

#include "qvframework/core/QvArray.h"
#include "qvframework/core/QvData.h"
#include "qvframework/core/QvNumber.h"
#include "qvframework/core/TextEncoding.h"

namespace {

// Counts the units before the first zero, so the text must be zero-terminated.
std::size_t unitLength(const char32_t* units) {
  std::size_t n = 0;
  while (units[n] != 0) ++n;
  return n;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t skipSpace(const std::string& s, std::size_t i) {
  while (i < s.size() && isSpace(s[i])) ++i;
  return i;
}

// Leading decimal integer after white space and an optional sign; saturates outside 64 bits.
int64_t parseInteger(const std::string& s) {
  std::size_t i = skipSpace(s, 0);
  bool negative = false;
  // The sign is consumed only once, so "--5" has no digits after it and reads as 0.
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  uint64_t magnitude = 0;
  bool overflow = false;
  for (; i < s.size() && isDigit(s[i]); ++i) {
    const uint64_t digit = static_cast<uint64_t>(s[i] - '0');
    // Tests before multiplying, so the magnitude never wraps. After an overflow the remaining
    // digits are still consumed but no longer added.
    if (magnitude > (UINT64_MAX - digit) / 10) overflow = true;
    if (!overflow) magnitude = magnitude * 10 + digit;
  }
  // The negative side reaches one further than the positive: 2^63 against 2^63 - 1.
  const uint64_t limit = negative ? uint64_t{1} << 63 : static_cast<uint64_t>(INT64_MAX);
  if (overflow || magnitude > limit) magnitude = limit;
  // 2^63 has no positive int64_t form to negate, so the minimum is returned directly.
  if (negative) return magnitude == (uint64_t{1} << 63) ? INT64_MIN : -static_cast<int64_t>(magnitude);
  return static_cast<int64_t>(magnitude);
}

int32_t clampToInt32(int64_t value) {
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

// The leading decimal floating-point number (sign, digits, one point, exponent) read in the
// POSIX locale; 0 when there is none. Hexadecimal floats, "inf" and "nan" are not numbers here.
double parseReal(const std::string& s) {
  std::size_t i = skipSpace(s, 0);
  const std::size_t start = i;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  // Counts digits on both sides of the point together, so ".5" and "5." are numbers while "."
  // alone gives 0.
  std::size_t digits = 0;
  while (i < s.size() && isDigit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && isDigit(s[i])) ++i, ++digits;
  }
  if (digits == 0) return 0.0;
  // The exponent belongs to the number only if a digit follows: "2e+3" reads as 2000, but "2e" and
  // "2e+" read as 2.
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    if (j < s.size() && isDigit(s[j])) {
      while (j < s.size() && isDigit(s[j])) ++j;
      i = j;
    }
  }
  // Created once and kept for the life of the process. With it the decimal point is a dot even
  // when the process locale uses a comma.
  static const locale_t posix = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  const std::string number = s.substr(start, i - start);
  return strtod_l(number.c_str(), nullptr, posix);
}

// The width counts digits and leaves out the sign: -5 with width 3 becomes "-005". A width of 0
// adds no padding.
void appendDecimal(std::u32string& out, int value, int width) {
  const bool negative = value < 0;
  // Magnitude through 64 bits so that the most negative int is written correctly.
  uint64_t magnitude = negative ? static_cast<uint64_t>(-static_cast<int64_t>(value)) : static_cast<uint64_t>(value);
  std::string digits = std::to_string(magnitude);
  if (static_cast<int>(digits.size()) < width) digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
  if (negative) out.push_back(U'-');
  for (char c : digits) out.push_back(static_cast<char32_t>(c));
}

}  // namespace

QvString* QvString::initWithUtf32(const char32_t* units, int32_t length) {
  // A negative length asks for the count up to the terminating zero; an explicit length keeps zero
  // units inside the text.
  const std::size_t n = length < 0 ? unitLength(units) : static_cast<std::size_t>(length);
  text_.assign(units, n);
  return this;
}

QvString* QvString::createWithUtf32(const char32_t* units, int32_t length) {
  return qvAutorelease((new QvString())->initWithUtf32(units, length));
}

QvString* QvString::initWithUtf8(const char* bytes, int32_t length) {
  const std::size_t n = length < 0 ? std::strlen(bytes) : static_cast<std::size_t>(length);
  text_ = utf8ToUtf32(bytes, n);
  return this;
}

QvString* QvString::createWithUtf8(const char* bytes, int32_t length) {
  return qvAutorelease((new QvString())->initWithUtf8(bytes, length));
}

// Makes one unit from each byte without decoding. The byte is sign-extended, so 0xE9 becomes
// 0xFFFFFFE9; toNarrowStdString keeps the low eight bits and gives 0xE9 back. Use the UTF-8
// methods for encoded text.
QvString* QvString::initWithCString(const char* bytes, int32_t length) {
  const std::size_t n = length < 0 ? std::strlen(bytes) : static_cast<std::size_t>(length);
  text_.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    text_[i] = static_cast<char32_t>(static_cast<int32_t>(static_cast<signed char>(bytes[i])));
  }
  return this;
}

QvString* QvString::createWithCString(const char* bytes, int32_t length) {
  return qvAutorelease((new QvString())->initWithCString(bytes, length));
}

// The length -1 makes the text end at the first zero byte, even if the std::string goes on after
// it.
QvString* QvString::createWithStdString(const std::string& utf8) { return createWithUtf8(utf8.c_str(), -1); }

QvString* QvString::initWithString(const QvString* other) {
  text_ = other->text_;
  return this;
}

QvString* QvString::createWithString(const QvString* other) {
  return qvAutorelease((new QvString())->initWithString(other));
}

QvString* QvString::newCopy(const QvString* other) { return (new QvString())->initWithString(other); }

QvString* QvString::stringWithInt(int32_t value) { return format(U"%1", value); }

QvString* QvString::stringWithLongLong(int64_t value) { return format(U"%1", value); }

// Walks the format once and takes arguments in order. Varargs carry no types, so the caller must
// pass a plain QvString pointer for %@ and an int for %d; a mismatch is undefined behaviour.
QvString* QvString::stringWithFormat(const QvString* format, ...) {
  std::u32string out;
  va_list arguments;
  va_start(arguments, format);
  const std::u32string& f = format->text_;
  for (std::size_t i = 0; i < f.size(); ++i) {
    // A percent sign at the very end has no conversion letter and is copied as text.
    if (f[i] != U'%' || i + 1 >= f.size()) {
      out.push_back(f[i]);
      continue;
    }
    const char32_t next = f[i + 1];
    if (next == U'@') {
      const auto* argument = va_arg(arguments, const QvString*);
      // A null string adds nothing, but its argument has been consumed, so the later ones stay in
      // step.
      if (argument) out += argument->text_;
      ++i;
    } else if (next == U'd') {
      appendDecimal(out, va_arg(arguments, int), 0);
      ++i;
    } else if (next == U'f') {
      ++i;
    } else if (next >= U'0' && next <= U'9') {
      std::size_t j = i + 1;
      int width = 0;
      while (j < f.size() && f[j] >= U'0' && f[j] <= U'9') {
        // Digits past this limit are skipped but not added, which keeps the width at 9999 or below
        // and clear of int overflow.
        if (width < 1000) width = width * 10 + static_cast<int>(f[j] - U'0');
        ++j;
      }
      if (j < f.size() && f[j] == U'd') {
        appendDecimal(out, va_arg(arguments, int), width);
        // Leaves i on the 'd', and the loop's increment moves past it. For "%03d" and 7 the width
        // is 3 and the output "007".
        i = j;
      } else {
        // Only the percent sign is written here; i stays put, so the following passes copy the
        // digits as ordinary text.
        out.push_back(f[i]);  // not a conversion the engine knows: kept as text
      }
    } else if (next == U'%') {
      out.push_back(U'%');
      ++i;
    } else {
      out.push_back(f[i]);
    }
  }
  va_end(arguments);
  return qvAutorelease((new QvString())->initWithUtf32(out.data(), static_cast<int32_t>(out.size())));
}

// The buffer needs room for length() + 1 units, because the terminating zero is copied too.
void QvString::getCharacters(char32_t* buffer) const {
  std::memcpy(buffer, text_.c_str(), (text_.size() + 1) * sizeof(char32_t));
}

// Zero in the cache means not computed yet, so a text that really hashes to 0 is worked out on
// every call. Threads that meet here compute the same value from the same text, which is why
// relaxed ordering is enough.
uint32_t QvString::hash() const {
  uint32_t h = hashCache_.load(std::memory_order_relaxed);
  if (h != 0) return h;
  h = 0x811C9DC5u;
  for (char32_t unit : text_) {
    h ^= static_cast<uint32_t>(unit);
    h *= 16777619u;
  }
  hashCache_.store(h, std::memory_order_relaxed);
  return h;
}

bool QvString::isEqualToString(const QvString* other) const {
  if (!other) return false;
  if (other == this) return true;
  // Different hashes prove different texts cheaply once both are cached. Equal hashes prove
  // nothing, so the text is still compared.
  if (hash() != other->hash()) return false;
  return text_ == other->text_;
}

// Any object may be passed: null and values of another kind compare unequal. The downcast relies
// on the kString tag being carried by QvString objects alone.
bool QvString::isEqual(const QvObject* other) const {
  const auto* valuable = dynamic_cast<const QvValuable*>(other);
  if (!valuable || valuable->valueType != kString) return false;
  return isEqualToString(static_cast<const QvString*>(valuable));
}

bool QvString::hasPrefix(const QvString* prefix) const {
  return prefix->text_.size() <= text_.size() && text_.compare(0, prefix->text_.size(), prefix->text_) == 0;
}

bool QvString::hasSuffix(const QvString* suffix) const {
  const std::size_t n = suffix->text_.size();
  // The size test must come first, since the unsigned subtraction would wrap for a suffix longer
  // than the text.
  return n <= text_.size() && text_.compare(text_.size() - n, n, suffix->text_) == 0;
}

// An empty needle gives the same default range as a needle that is not found.
QvRange QvString::rangeOfString(const QvString* needle) const {
  if (needle->text_.empty()) return {};
  const std::size_t at = text_.find(needle->text_);
  if (at == std::u32string::npos) return {};
  return {static_cast<int32_t>(at), needle->length()};
}

QvString* QvString::newStringByAppending(const QvString* a, const QvString* b) {
  std::u32string joined = a->text_ + b->text_;
  // Cuts the result at its first zero unit, so if a contains one, nothing of b is kept.
  joined.resize(unitLength(joined.c_str()));
  return (new QvString())->initWithUtf32(joined.data(), static_cast<int32_t>(joined.size()));
}

QvString* QvString::stringByAppendingString(const QvString* a, const QvString* b) {
  return qvAutorelease(newStringByAppending(a, b));
}

// Does no range checks: from and from + count must lie within the text. A negative count is passed
// on and means up to the terminating zero.
QvString* QvString::substringWithRange(int32_t from, int32_t count) const {
  return createWithUtf32(text_.data() + from, count);
}

QvString* QvString::substringFromIndex(int32_t index) const {
  // A negative index counts from the end: -2 in a text of 5 units becomes 3 and yields the last
  // two.
  if (index < 0) index += length();
  return substringWithRange(index, length() - index);
}

QvString* QvString::substringToIndex(int32_t count) const {
  // A negative count leaves units off the end: -2 in a text of 5 yields the first three.
  if (count < 0) count += length();
  return substringWithRange(0, count);
}

// Returns an array the caller owns. Empty pieces between separators are kept, but a separator at
// the end adds none: "a,,b," split at "," gives "a", "" and "b". An empty text gives no pieces,
// and an empty separator gives the whole text as one.
QvArray<QvString>* QvString::newComponentsSeparatedByString(const QvString* separator) const {
  auto* pieces = QvArray<QvString>::newArray();
  const std::u32string& sep = separator->text_;
  if (text_.empty() || sep.empty()) {
    if (!text_.empty()) pieces->addObject(createWithString(this));
    return pieces;
  }
  std::size_t start = 0;
  while (start < text_.size()) {
    std::size_t end = text_.find(sep, start);
    if (end == std::u32string::npos) end = text_.size();
    auto* piece = (new QvString())->initWithUtf32(text_.data() + start, static_cast<int32_t>(end - start));
    pieces->addObject(piece);
    // Gives back the reference from new, leaving the piece to the array.
    piece->release();
    start = end + sep.size();
  }
  return pieces;
}

QvArray<QvString>* QvString::componentsSeparatedByString(const QvString* separator) const {
  return qvAutorelease(newComponentsSeparatedByString(separator));
}

// Returns null when there is nothing to join, and with a single item that very object and not a
// copy. Every step makes two autoreleased strings that stay until the pool is drained, so long
// lists cost memory as well as copying.
QvString* QvString::componentsJoinedByString(QvArray<QvString>* items, const QvString* separator) {
  if (!items || items->count() == 0) return nullptr;
  QvString* joined = items->objectAtIndex(0);
  for (int32_t i = 1; i < items->count(); ++i) {
    joined = stringByAppendingString(stringByAppendingString(joined, separator), items->objectAtIndex(i));
  }
  return joined;
}

QvString* QvString::lowercaseInPlace() {
  for (char32_t& unit : text_) unit = asciiToLower(unit);
  return this;
}

void QvString::deleteCharactersInRange(int32_t location, int32_t length) {
  // A location equal to the length is accepted and removes nothing. A range running past the end
  // is cut by erase: location 8 and length 5 in 10 units remove two.
  if (location < 0 || location > this->length() || length <= 0) return;
  text_.erase(static_cast<std::size_t>(location), static_cast<std::size_t>(length));
}

std::string QvString::toStdString() const { return utf32ToUtf8(text_); }

// Keeps the low eight bits of each unit, so the result has as many bytes as the text has units,
// but units above 0xFF lose their upper part.
std::string QvString::toNarrowStdString() const {
  std::string narrow(text_.size(), '\0');
  for (std::size_t i = 0; i < text_.size(); ++i) narrow[i] = static_cast<char>(text_[i] & 0xFF);
  return narrow;
}

// The caller owns the result and frees it with delete[]. The copy ends at the first zero byte,
// which may also come from a unit such as 0x100 whose low byte is zero.
char* QvString::getCString() const {
  const std::string narrow = toNarrowStdString();
  const std::size_t n = std::strlen(narrow.c_str());
  char* bytes = new char[n + 1];
  std::memcpy(bytes, narrow.c_str(), n + 1);
  return bytes;
}

QvData* QvString::dataUsingUtf8() const {
  const std::string utf8 = toStdString();
  // Passes the length explicitly, so zero bytes are kept and no terminator is added.
  return QvData::createWithBytes(utf8.data(), static_cast<int32_t>(utf8.size()));
}

// Parses in 64 bits and then clamps, so "3000000000" gives 2147483647 and does not wrap to a
// negative number.
int32_t QvString::intValue() const { return clampToInt32(parseInteger(toStdString())); }

int64_t QvString::longLongValue() const { return parseInteger(toStdString()); }

float QvString::floatValue() const { return static_cast<float>(parseReal(toStdString())); }

double QvString::doubleValue() const { return parseReal(toStdString()); }

bool QvString::boolValue() const {
  const std::string s = toStdString();
  // Tests only the four characters after white space, in lower case: "true" and "trueish" are
  // true, "TRUE" and "1" are false. skipSpace never goes past the end, so compare cannot throw on
  // a short text.
  return s.compare(skipSpace(s, 0), 4, "true") == 0;
}

// Reads hex digits after white space and an optional 0x, up to the first other character.
int32_t QvString::hexIntValue() const {
  const std::string s = toStdString();
  std::size_t i = skipSpace(s, 0);
  if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) i += 2;
  uint32_t value = 0;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    uint32_t digit;
    if (c >= '0' && c <= '9') {
      digit = static_cast<uint32_t>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      digit = static_cast<uint32_t>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      digit = static_cast<uint32_t>(c - 'A' + 10);
    } else {
      break;
    }
    // The shift pushes older digits out at the top, so only the last eight count: "1FFFFFFFF" ends
    // as 0xFFFFFFFF and returns -1.
    value = (value << 4) | digit;
  }
  return static_cast<int32_t>(value);
}

// Finds the last run of digits anywhere in the text: "item12_level7" gives 7. Signs are not read,
// so "a-5" gives 5, and a text without digits gives 0.
int32_t QvString::lastIntValue() const {
  const std::string s = toStdString();
  int64_t last = 0;
  std::size_t i = 0;
  while (i < s.size()) {
    if (isDigit(s[i])) {
      int64_t value = 0;
      while (i < s.size() && isDigit(s[i])) {
        value = std::min<int64_t>(value * 10 + (s[i] - '0'), INT32_MAX);  // long runs saturate
        ++i;
      }
      last = value;
      // The inner loop already stands on the first character after the run, so the increment below
      // must be skipped.
      continue;
    }
    ++i;
  }
  return static_cast<int32_t>(last);
}

QvString* QvString::stringValue() const { return createWithString(this); }

// Takes the 32-bit reading, so the boxed integer is clamped to that range even though the box
// holds 64 bits.
QvNumber* QvString::intNumberValue() const { return QvNumber::numberWithInt(intValue()); }

QvNumber* QvString::doubleNumberValue() const { return QvNumber::numberWithDouble(doubleValue()); }
