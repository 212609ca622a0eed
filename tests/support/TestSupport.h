#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

// A fresh temporary directory, removed with everything in it at the end of the test.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Base fixture for engine tests: every test starts and ends with an empty autorelease pool and
// points the data directory, and the keychain and pasteboards that outlive it, at temporary
// folders of its own; the device answers cached for the run are forgotten. The first SetUp of a
// process empties the pool without releasing, as the program's launch does.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  TempDir dataDir;
  // Holds "keychain" and "pasteboards".
  TempDir deviceDir;
};

// Runs fn in a forked child and returns its exit status (or -signal when it was killed).
int runInChild(const std::function<int()>& fn);
