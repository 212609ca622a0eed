#include "tests/support/ServerProcess.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <vector>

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
