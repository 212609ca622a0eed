#pragma once

#include <cstdint>

#include "qvframework/core/QvValuable.h"

// A boxed integer (64-bit) or real (double).
class QvNumber : public QvValuable {
 public:
  static QvNumber* create();
  static QvNumber* numberWithInt(int32_t value);
  static QvNumber* numberWithUnsignedInt(uint32_t value);
  static QvNumber* numberWithLongLong(int64_t value);
  static QvNumber* numberWithDouble(double value);
  QvNumber* initWithInt(int32_t value);

  int64_t longLongValue() const;
  int32_t intValue() const { return static_cast<int32_t>(static_cast<uint64_t>(longLongValue())); }
  double doubleValue() const;
  bool boolValue() const;
  bool isInteger() const { return valueType == kInteger; }

  // An integer receiver compares as 64-bit integers (a real other is truncated), a real one as doubles.
  bool isEqual(const QvObject* other) const override;
  QvString* stringValue() const override;
  QvNumber* intNumberValue() const override;
  QvNumber* doubleNumberValue() const override;

 private:
  union {
    int64_t integer;
    double real;
  } value_ = {0};
};

// A boxed boolean.
class QvBool : public QvObject {
 public:
  static QvBool* create(bool value);
  bool boolValue() const { return value_; }

 private:
  bool value_ = false;
};
