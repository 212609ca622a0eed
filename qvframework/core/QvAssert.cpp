/*
 * Prints the failure line and flushes it before abort, which need not write out buffered output
 * itself.
 */
#include "qvframework/core/QvAssert.h"

#include <cstdio>
#include <cstdlib>

namespace QvF {
void assertionFailed(const char* function, const char* condition, const char* file, int line) {
  std::fprintf(stderr, "Assertion failed in %s: %s (%s:%d)\n", function, condition, file, line);
  std::fflush(stderr);
  std::abort();
}
}  // namespace QvF
