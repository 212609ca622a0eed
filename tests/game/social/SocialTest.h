/*
 * Gives social tests a fixture that joins the Facebook network and the progress provider and
 * records what they trace and show. SetUp links the two as delegates of one another, and TearDown
 * undoes those links, so nothing heard in one test reaches the next. Tests act, then read trace
 * and alerts, or wait with traced.
 */
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "game/social/BlitzServer.h"
#include "game/social/FacebookManager.h"
#include "game/social/FacebookNetworkManager.h"
#include "platform/Alerts.h"
#include "platform/SocialNetworkClient.h"
#include "qvframework/core/MainThread.h"
#include "qvframework/core/RoadTrace.h"
#include "tests/game/social/BlitzTest.h"

// A social test's ground: the Blitz ground, the network logged out and the client's answers
// forgotten, the trace and the alerts heard.
class SocialTest : public BlitzTest {
 protected:
  void SetUp() override {
    BlitzTest::SetUp();
    Platform::SocialNetworkClient::reset();
    FacebookManager::instance()->delegate = FacebookNetworkManager::instance();
    // As the root links them at start-up.
    SocialProgressProvider::instance()->addDelegate(FacebookNetworkManager::instance());
    FacebookNetworkManager::instance()->addDelegate(SocialProgressProvider::instance());
    watcher = RoadTrace::watch([this](const std::string& line) { trace.push_back(line); });
    Platform::setAlertBox([this](const Platform::Alert& alert) {
      alerts.push_back(alert.title + ": " + alert.message);
      return std::optional<int32_t>(0);
    });
  }
  // The pump comes first, while links, trace and alert box still stand. Both lambdas hold this, so
  // they must be dropped before the fixture goes.
  void TearDown() override {
    pumpFor(0.05);
    FacebookManager::instance()->closeSession();
    SocialProgressProvider::instance()->removeDelegate(FacebookNetworkManager::instance());
    FacebookNetworkManager::instance()->removeDelegate(SocialProgressProvider::instance());
    Platform::setAlertBox(nullptr);
    RoadTrace::unwatch(watcher);
    Platform::SocialNetworkClient::reset();
    BlitzServer::setUrl("");
    BlitzServer::setTimeoutSeconds(60);
    BlitzTest::TearDown();
  }

  // Searches from the start of the trace, so a line recorded before the call counts too; the whole
  // line must match.
  bool traced(const std::string& line) {
    return pump([&] { return std::find(trace.begin(), trace.end(), line) != trace.end(); });
  }

  std::vector<std::string> trace;
  std::vector<std::string> alerts;
  int watcher = 0;
};
