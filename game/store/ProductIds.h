#pragma once

#include <cstdint>

class QvString;

// The full store identifier of an item's short key ("hat1"): the application's product prefix,
// ".", the key; a non-zero variant takes the alternative prefix. Autoreleased.
QvString* makeProductId(QvString* key, int32_t variant = 0);
