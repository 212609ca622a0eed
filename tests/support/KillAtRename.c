// Preloaded into a program under test (LD_PRELOAD): with KREL2_KILL_AT_RENAME=N the program is
// killed just before its Nth rename, which is where every atomic save makes its change, as a
// crash or a power cut between two saves would stop it.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

int rename(const char* from, const char* to) {
  static int renames = 0;
  const char* killAt = getenv("KREL2_KILL_AT_RENAME");
  if (killAt && __atomic_add_fetch(&renames, 1, __ATOMIC_SEQ_CST) == atoi(killAt)) kill(getpid(), SIGKILL);
  int (*next)(const char*, const char*) = (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "rename");
  return next(from, to);
}
