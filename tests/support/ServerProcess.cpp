#include "tests/support/ServerProcess.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <vector>

namespace {

// One request, served alone before the test's own, which may come at once on several of the
// server's threads: cpp-httplib fills function-local statics (the request methods it knows) at its
// first request, and its other threads then pass their guard with an atomic read inside the
// uninstrumented library, which ThreadSanitizer cannot see. Served alone, the first request hands
// them over through the server's job queue, which it sees. "/" is no route: the server logs nothing.
void sendFirstRequest(int port) {
  const int socketFd = socket(AF_INET, SOCK_STREAM, 0);
  if (socketFd < 0) return;
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    static const char kRequest[] = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    if (send(socketFd, kRequest, sizeof kRequest - 1, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof kRequest - 1)) {
      char reply[512];
      while (recv(socketFd, reply, sizeof reply, 0) > 0) {
      }
    }
  }
  close(socketFd);
}

}  // namespace

ServerProcess::ServerProcess(const std::string& binary, const std::string& dataDir, const std::string& extraArguments)
    : binary_(binary), dataDir_(dataDir), extra_(extraArguments) {
  start(0);
}

ServerProcess::~ServerProcess() { stop(); }

bool ServerProcess::start(int port) {
  int out[2];
  if (pipe(out) != 0) return false;
  std::vector<std::string> arguments = {binary_, "--port", std::to_string(port), "--data", dataDir_, "--admin"};
  std::istringstream extra(extra_);
  for (std::string word; extra >> word;) arguments.push_back(word);
  pid_ = fork();
  if (pid_ == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    execv(binary_.c_str(), argv.data());
    _exit(127);
  }
  close(out[1]);
  FILE* stream = fdopen(out[0], "r");
  char line[128] = {0};
  int bound = -1;
  if (stream && fgets(line, sizeof line, stream)) std::sscanf(line, "listening http://127.0.0.1:%d", &bound);
  if (stream) fclose(stream);
  port_ = bound;
  if (bound > 0) sendFirstRequest(bound);
  return bound > 0;
}

void ServerProcess::stop() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

bool ServerProcess::restart() {
  const int port = port_;
  stop();
  return start(port);
}
