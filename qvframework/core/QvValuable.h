#pragma once

#include <cstdint>

#include "qvframework/core/QvObject.h"

class QvString;
class QvNumber;

// Common base of the value classes QvNumber and QvString.
class QvValuable : public QvObject {
 public:
  enum ValueType : int32_t { kInteger = 0, kReal = 1, kString = 2 };

  virtual QvString* stringValue() const = 0;
  virtual QvNumber* intNumberValue() const = 0;
  virtual QvNumber* doubleNumberValue() const = 0;

  int32_t valueType = kInteger;
};
