/*
 * Boxes a 64-bit integer or a double in a union, with valueType telling which member is valid.
 * Factories set the tag and the member together, and the readers check the tag before touching the
 * union. Conversions between the two forms go through longLongValue and doubleValue, so their
 * rounding and limits apply to comparisons too.
 */
#include "qvframework/core/QvNumber.h"

#include "qvframework/core/NumberedFormat.h"
#include "qvframework/core/QvString.h"

QvNumber* QvNumber::create() { return qvAutorelease(new QvNumber()); }

QvNumber* QvNumber::numberWithInt(int32_t value) { return numberWithLongLong(value); }

// Widening to 64 bits keeps large values positive: 4294967295 does not turn into -1.
QvNumber* QvNumber::numberWithUnsignedInt(uint32_t value) { return numberWithLongLong(value); }

QvNumber* QvNumber::numberWithLongLong(int64_t value) {
  QvNumber* number = create();
  number->valueType = kInteger;
  number->value_.integer = value;
  return number;
}

QvNumber* QvNumber::numberWithDouble(double value) {
  QvNumber* number = create();
  number->valueType = kReal;
  number->value_.real = value;
  return number;
}

QvNumber* QvNumber::initWithInt(int32_t value) {
  valueType = kInteger;
  value_.integer = value;
  return this;
}

int64_t QvNumber::longLongValue() const {
  if (valueType == kInteger) return value_.integer;
  // Truncation toward zero; values outside the 64-bit range saturate instead of being undefined.
  const double real = value_.real;
  // Only NaN differs from itself; it reads as 0.
  if (!(real == real)) return 0;
  // The literal rounds to 2^63 as a double, one more than int64_t can hold, so equality has to
  // saturate as well.
  if (real >= 9223372036854775807.0) return INT64_MAX;
  if (real <= -9223372036854775808.0) return INT64_MIN;
  return static_cast<int64_t>(real);
}

double QvNumber::doubleValue() const {
  return valueType == kReal ? value_.real : static_cast<double>(value_.integer);
}

bool QvNumber::boolValue() const { return valueType == kReal ? value_.real != 0.0 : value_.integer != 0; }

bool QvNumber::isEqual(const QvObject* other) const {
  if (other == this) return true;
  const auto* number = dynamic_cast<const QvNumber*>(other);
  if (!number || (number->valueType != kInteger && number->valueType != kReal)) return false;
  // The receiver's type decides, so the order matters: integer 2 equals real 2.7, which truncates
  // to 2, but real 2.7 does not equal integer 2.
  if (valueType == kReal) return value_.real == number->doubleValue();
  return value_.integer == number->longLongValue();
}

QvString* QvNumber::stringValue() const {
  if (valueType == kReal) return QvString::format(U"%1", value_.real);
  return QvString::format(U"%1", value_.integer);
}

// Returns a new box even when the receiver is already an integer, and null while the tag names
// neither number type.
QvNumber* QvNumber::intNumberValue() const {
  if (valueType != kInteger && valueType != kReal) return nullptr;
  return numberWithLongLong(longLongValue());
}

QvNumber* QvNumber::doubleNumberValue() const {
  if (valueType != kInteger && valueType != kReal) return nullptr;
  return numberWithDouble(doubleValue());
}

QvBool* QvBool::create(bool value) {
  auto* box = new QvBool();
  box->value_ = value;
  return qvAutorelease(box);
}
