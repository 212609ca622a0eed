#pragma once

#include <cstdint>
#include <string>

#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvNumber.h"
#include "qvframework/core/QvString.h"

// Puts one analytics parameter into an event's dictionary.
namespace AnalyticsParams {

inline void putInt(QvDictionary* params, const char* key, int32_t value) {
  params->setObjectForKey(QvNumber::numberWithInt(value), QvString::createWithUtf8(key, -1));
}

// Booleans are the numbers 1 and 0, as dictionaries keep them.
inline void putBool(QvDictionary* params, const char* key, bool value) { putInt(params, key, value ? 1 : 0); }

inline void putText(QvDictionary* params, const char* key, const std::string& value) {
  params->setObjectForKey(QvString::createWithUtf8(value.c_str(), -1), QvString::createWithUtf8(key, -1));
}

}  // namespace AnalyticsParams
