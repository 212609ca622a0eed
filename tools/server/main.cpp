// krel2-server: the reference game server on 127.0.0.1 (RULES.md).
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "tools/server/GameServer.h"

namespace {

// Returns the exit status for a bad command line, 2, so that main can return the call itself;
// failures to start or listen exit with 1.
int usage(const std::string& why) {
  std::cerr << "krel2-server: " << why << "\n"
            << "usage: krel2-server [--port N] [--data DIR] [--content DIR] [--now EPOCH] [--social-seed FILE] [--admin]\n";
  return 2;
}

// Digits only, so signs, spaces and an empty text are refused. The limit of 10 digits is tested
// before stoll, which therefore cannot overflow. out is written even when the number exceeds max,
// so it counts only if the result is true.
bool readNumber(const char* text, long long max, long long& out) {
  if (!*text || std::strspn(text, "0123456789") != std::strlen(text) || std::strlen(text) > 10) return false;
  out = std::stoll(text);
  return out <= max;
}

}  // namespace

int main(int argc, char** argv) {
  GameServer::Options options;
  long long port = 8080;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    const bool takesValue = option == "--port" || option == "--data" || option == "--content" || option == "--now" ||
                            option == "--social-seed";
    if (option == "--admin") {
      options.admin = true;
      continue;
    }
    if (!takesValue) return usage("unknown option " + option);
    if (i + 1 >= argc) return usage(option + " needs a value");
    // Takes the next argument whatever it looks like: "--data --admin" names a directory
    // "--admin". When an option is repeated, the last value stands.
    const char* value = argv[++i];
    long long now = 0;
    if (option == "--port" && !readNumber(value, 65535, port)) return usage("bad port " + std::string(value));
    if (option == "--now") {
      // Dates stay below 2^31, as the game reads them.
      if (!readNumber(value, (1LL << 31) - 1, now)) return usage("bad --now " + std::string(value));
      options.now = now;
    }
    if (option == "--data") options.dataDir = value;
    if (option == "--content") options.contentDir = value;
    if (option == "--social-seed") options.socialSeed = value;
  }
  try {
    GameServer server(options);
    const int bound = server.bind(static_cast<int>(port));
    if (bound < 0) {
      std::cerr << "krel2-server: cannot listen on 127.0.0.1:" << port << "\n";
      return 1;
    }
    std::printf("listening http://127.0.0.1:%d\n", bound);
    // Output to a pipe is buffered in blocks, so without the flush a program waiting for this line
    // might not see it while the server runs.
    std::fflush(stdout);
    server.listen();
  } catch (const std::exception& error) {
    std::cerr << "krel2-server: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
