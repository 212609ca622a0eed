#pragma once

#include <initializer_list>
#include <utility>

#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvString.h"

// An autoreleased dictionary of text values, as a level's node gives its attributes.
inline QvDictionary* attributes(std::initializer_list<std::pair<const char*, const char*>> pairs) {
  QvDictionary* dictionary = QvDictionary::create();
  for (const auto& [key, value] : pairs) {
    dictionary->setObjectForKey(QvString::createWithStdString(value), QvString::createWithStdString(key));
  }
  return dictionary;
}
