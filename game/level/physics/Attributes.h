#pragma once

#include <string>

class QvDictionary;
class QvString;

// Reading the attribute texts of a level node or design entry: an absent, unparsable or
// infinite number reads as 0, a flag is true only for the exact text "true"; a missing
// dictionary reads as an empty one.
namespace Attributes {

const QvString* text(const QvDictionary* dictionary, const char32_t* key);
std::string narrow(const QvDictionary* dictionary, const char32_t* key);
float number(const QvDictionary* dictionary, const char32_t* key);
bool flag(const QvDictionary* dictionary, const char32_t* key);
// A flag written as a number: non-zero is true; "true", other texts and an absent key are false.
bool numericFlag(const QvDictionary* dictionary, const char32_t* key);
void set(QvDictionary* dictionary, const char32_t* key, const char32_t* value);
// The number written with the engine's "%1" formatting.
void setNumber(QvDictionary* dictionary, const char32_t* key, float value);

}  // namespace Attributes
