#pragma once

// Engine assertions: a failed condition is a programming error, so the process stops
// after naming the function, the condition, the file and the line on stderr.

namespace QvF {
[[noreturn]] void assertionFailed(const char* function, const char* condition, const char* file, int line);
}

#define QV_ASSERT(condition)                                                   \
  do {                                                                         \
    if (!(condition)) ::QvF::assertionFailed(__func__, #condition, __FILE__, __LINE__); \
  } while (false)
