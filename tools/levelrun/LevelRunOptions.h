#pragma once
#include <cstdint>

// A command line's whole number from low to high; false for anything else.
bool readCount(const char* text, int32_t low, int32_t high, int32_t& value);
