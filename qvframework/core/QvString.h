#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "qvframework/core/NumberedFormat.h"
#include "qvframework/core/QvValuable.h"

template <class T>
class QvArray;
class QvData;

struct QvRange {
  int32_t location = 0;
  int32_t length = 0;
};

// The engine's text: immutable by convention, stored as UTF-32 code units, with a cached
// FNV-1a hash that makes equality tests and map keys cheap.
class QvString : public QvValuable {
 public:
  QvString() { valueType = kString; }

  // length -1 means up to the first 0 unit (or byte).
  static QvString* createWithUtf32(const char32_t* units, int32_t length);
  QvString* initWithUtf32(const char32_t* units, int32_t length);
  static QvString* createWithUtf8(const char* bytes, int32_t length);
  QvString* initWithUtf8(const char* bytes, int32_t length);
  // One unit per byte, for ASCII text; bytes above 0x7F are sign-extended as the engine always did.
  static QvString* createWithCString(const char* bytes, int32_t length);
  QvString* initWithCString(const char* bytes, int32_t length);
  // UTF-8 up to the first 0 byte.
  static QvString* createWithStdString(const std::string& utf8);
  static QvString* createWithString(const QvString* other);
  QvString* initWithString(const QvString* other);
  static QvString* newCopy(const QvString* other);
  static QvString* stringWithInt(int32_t value);
  static QvString* stringWithLongLong(int64_t value);
  // printf-like: %@ (QvString*, null writes nothing), %d and %0Nd / %Nd (int); %f writes nothing.
  static QvString* stringWithFormat(const QvString* format, ...);

  // Numbered placeholders "%1".."%N" (see formatNumbered).
  template <class... Args>
  static QvString* format(const QvString* templ, const Args&... arguments) {
    return createWithStdString(formatNumbered(templ ? templ->toStdString() : std::string(), arguments...));
  }
  template <class... Args>
  static QvString* format(const char32_t* templ, const Args&... arguments) {
    return createWithStdString(formatNumbered(numbered_detail::textOf(templ), arguments...));
  }
  template <class... Args>
  static QvString* format(const char* templUtf8, const Args&... arguments) {
    return createWithStdString(formatNumbered(std::string(templUtf8), arguments...));
  }
  static QvString* formatInt64(const QvString* templ, int64_t value) { return format(templ, value); }

  int32_t length() const { return static_cast<int32_t>(text_.size()); }
  char32_t characterAtIndex(int32_t index) const { return text_[static_cast<std::size_t>(index)]; }
  // Copies the units and the terminating 0.
  void getCharacters(char32_t* buffer) const;
  const char32_t* units() const { return text_.c_str(); }
  const std::u32string& text() const { return text_; }

  bool isEqualToString(const QvString* other) const;
  // Null-safe equality: false when either side is null.
  static bool equal(const QvString* a, const QvString* b) { return a && a->isEqualToString(b); }
  bool hasPrefix(const QvString* prefix) const;
  bool hasSuffix(const QvString* suffix) const;
  // {index, needle length} of the first occurrence; {0, 0} when absent or empty.
  QvRange rangeOfString(const QvString* needle) const;

  static QvString* newStringByAppending(const QvString* a, const QvString* b);
  static QvString* stringByAppendingString(const QvString* a, const QvString* b);
  QvString* substringWithRange(int32_t from, int32_t count) const;
  // Negative values count from the end.
  QvString* substringFromIndex(int32_t index) const;
  QvString* substringToIndex(int32_t count) const;
  QvArray<QvString>* newComponentsSeparatedByString(const QvString* separator) const;
  QvArray<QvString>* componentsSeparatedByString(const QvString* separator) const;
  // Null for an empty array, the item itself for a single item.
  static QvString* componentsJoinedByString(QvArray<QvString>* items, const QvString* separator);

  // In-place edits, only for fresh strings whose hash has not been taken.
  QvString* lowercaseInPlace();
  virtual void deleteCharactersInRange(int32_t location, int32_t length);

  std::string toStdString() const;
  std::u32string toStdWString() const { return text_; }
  std::string toNarrowStdString() const;
  // A new[] array of the low bytes of the units up to the first 0 byte; the caller deletes it.
  char* getCString() const;
  QvData* dataUsingUtf8() const;

  int32_t intValue() const;
  int64_t longLongValue() const;
  float floatValue() const;
  double doubleValue() const;
  bool boolValue() const;
  int32_t hexIntValue() const;
  // The last run of decimal digits: "Pack 2 of 40" gives 40.
  int32_t lastIntValue() const;

  uint32_t hash() const override;
  bool isEqual(const QvObject* other) const override;
  QvString* stringValue() const override;
  QvNumber* intNumberValue() const override;
  QvNumber* doubleNumberValue() const override;

 private:
  std::u32string text_;
  // Read from the loader thread too; 0 means not computed yet.
  mutable std::atomic<uint32_t> hashCache_{0};
};

// U"PREFS_LOCALE"_qs: an autoreleased engine string of a wide literal.
inline QvString* operator""_qs(const char32_t* units, std::size_t length) {
  return QvString::createWithUtf32(units, static_cast<int32_t>(length));
}
