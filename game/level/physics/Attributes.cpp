/*
 * Reads the string entries of a dictionary as text, numbers and flags, and writes values back as
 * strings. The readers go through text and mostly narrow, so a null dictionary, a missing key or
 * an entry of another type ends as an empty string, and then as 0 or false. The writers use the
 * dictionary unchecked and need a real one.
 */
#include "game/level/physics/Attributes.h"

#include <cmath>
#include <cstdlib>

#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvString.h"

namespace Attributes {
namespace {

QvString* key(const char32_t* name) { return QvString::createWithUtf32(name, -1); }

}  // namespace

const QvString* text(const QvDictionary* dictionary, const char32_t* name) {
  // A design the document lacks reads as an empty one.
  if (!dictionary) return nullptr;
  return dynamic_cast<const QvString*>(dictionary->objectForKey(key(name)));
}

std::string narrow(const QvDictionary* dictionary, const char32_t* name) {
  const QvString* value = text(dictionary, name);
  return value ? value->toStdString() : std::string();
}

float number(const QvDictionary* dictionary, const char32_t* name) {
  const std::string value = narrow(dictionary, name);
  char* end = nullptr;
  const float parsed = std::strtof(value.c_str(), &end);
  // A leading number is enough: "12px" gives 12, while "px" and "inf" give 0.
  return end == value.c_str() || !std::isfinite(parsed) ? 0.0f : parsed;
}

bool flag(const QvDictionary* dictionary, const char32_t* name) { return narrow(dictionary, name) == "true"; }

bool numericFlag(const QvDictionary* dictionary, const char32_t* name) {
  const std::string value = narrow(dictionary, name);
  char* end = nullptr;
  const double parsed = std::strtod(value.c_str(), &end);
  return end != value.c_str() && parsed != 0.0;
}

void set(QvDictionary* dictionary, const char32_t* name, const char32_t* value) {
  dictionary->setObjectForKey(QvString::createWithUtf32(value, -1), key(name));
}

void setNumber(QvDictionary* dictionary, const char32_t* name, float value) {
  dictionary->setObjectForKey(QvString::format("%1", value), key(name));
}

}  // namespace Attributes
