#pragma once

#include <string>

// build/krel2-server run for one test: started on an ephemeral port with the admin routes, its
// address read from its first line, stopped (SIGTERM, then waited for) when the object goes.
class ServerProcess {
 public:
  // extraArguments: more options, for example "--now 1700000000 --content DIR".
  ServerProcess(const std::string& binary, const std::string& dataDir, const std::string& extraArguments = "");
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  bool running() const { return port_ > 0; }
  int port() const { return port_; }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  // Stops it and starts it again on the same port and data (a server restart).
  void stop();
  bool restart();

 private:
  bool start(int port);

  std::string binary_;
  std::string dataDir_;
  std::string extra_;
  int pid_ = -1;
  int port_ = -1;
};
