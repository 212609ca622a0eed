#pragma once

#include <string>
#include <vector>

#include "platform/Alerts.h"
#include "platform/Log.h"
#include "qvframework/core/MainThread.h"
#include "tests/support/TestSupport.h"

// Engine tests of the system services: what the platform stand-ins log is collected, scripted
// alert answers start empty, and nothing posted to the main thread outlives the test.
class ServiceTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Platform::setLogSink([this](const std::string& line) { logged.push_back(line); });
    Platform::clearAlertAnswers();
  }
  void TearDown() override {
    QvF::MainThread::runPending();
    Platform::clearAlertAnswers();
    Platform::setLogSink({});
    EngineTest::TearDown();
  }
  // Lets the main thread run what was posted to it (alerts are answered there).
  static void runMainThread() { QvF::MainThread::runPending(); }
  bool wasLogged(const std::string& line) const {
    for (const std::string& entry : logged) {
      if (entry == line) return true;
    }
    return false;
  }

  std::vector<std::string> logged;
};
