/*
 * Flushes the open output streams by hand, because _exit neither does so nor runs atexit handlers
 * or static destructors.
 */
#include "qvframework/app/linux/ProcessEnd.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace QvF {
namespace Linux {

void endProcessLeavingMemory(int code) {
  // A nonzero code is kept even when the flush fails.
  if (std::fflush(nullptr) != 0 && code == 0) code = 1;
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  std::exit(code);
#else
  _exit(code);
#endif
}

}  // namespace Linux
}  // namespace QvF
