#pragma once

#include <ostream>

#include "qvframework/core/Vector.h"

// Readable vectors in test failure messages.
inline void PrintTo(const Vector& v, std::ostream* out) { *out << "(" << v.x << ", " << v.y << ")"; }
