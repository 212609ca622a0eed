// Preloaded into a program under test (LD_PRELOAD): with KREL2_KILL_AT_RENAME=N the program is
// killed just before its Nth rename, which is where every atomic save makes its change, as a
// crash or a power cut between two saves would stop it. With KREL2_KILL_AT_RENAME_TO=TEXT only
// the renames onto a path holding TEXT are counted (the saves of one file).
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

int rename(const char* from, const char* to) {
  static int renames = 0;
  const char* killAt = getenv("KREL2_KILL_AT_RENAME");
  const char* onto = getenv("KREL2_KILL_AT_RENAME_TO");
  const int counted = !onto || (to && strstr(to, onto));
  if (killAt && counted && __atomic_add_fetch(&renames, 1, __ATOMIC_SEQ_CST) == atoi(killAt)) kill(getpid(), SIGKILL);
  int (*next)(const char*, const char*) = (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "rename");
  return next(from, to);
}
