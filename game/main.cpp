// krel2: for now the engine core's self-check. It opens the preferences store in the data
// directory, counts this launch and prints what it found.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/Paths.h"
#include "qvframework/core/Md5.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/core/QvString.h"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--data-dir") == 0 && i + 1 < argc) {
      Platform::setDataDirectory(argv[++i]);
    } else if (std::strcmp(argv[i], "--help") == 0) {
      std::printf("usage: krel2 [--data-dir DIR]\n");
      return 0;
    } else {
      std::fprintf(stderr, "krel2: unknown option %s (try --help)\n", argv[i]);
      return 2;
    }
  }
  QvAutoreleasePool::drain(false);
  auto* preferences = new Preferences();
  preferences->init();
  std::printf("krel2 core self-check\n");
  std::printf("data directory: %s\n", Platform::dataDirectory().c_str());
  std::printf("launches: %d\n", preferences->getLaunchesCount());
  std::printf("md5(\"abc\"): %s\n", md5HexOfString(U"abc"_qs)->toStdString().c_str());
  preferences->save();
  preferences->release();
  QvAutoreleasePool::drainAndRelease();
  return 0;
}
