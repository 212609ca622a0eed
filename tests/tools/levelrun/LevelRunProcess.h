#pragma once
// levelrun run as a process on the fixture levels, for the tests that read what it prints.
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/TestSupport.h"

// The run's exit status; its standard output goes to a file, where nothing is flushed by a line.
inline int runInto(const TempDir& temp, const std::string& arguments, const std::string& output,
                   const std::string& environment = "ALSOFT_DRIVERS=null ") {
  const std::string command = "TMPDIR=" + temp.path() + " " + environment + KREL2_LEVELRUN + " --maps-dir " +
                              KREL2_LEVEL_FIXTURE_DIR + "/maps " + arguments + " >" + output + " 2>/dev/null";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline std::string readAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}
