// Analytics over the reference server: what a road run traces as "analytics EVENT ..." reaches
// the server's sink, and what the clients kept while the server was down arrives once when it
// is back.
#include <httplib.h>
#include <json/json.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/road/RoadFixture.h"
#include "tests/support/ServerProcess.h"

namespace {

using namespace Road;

class AnalyticsRoadTest : public RoadTest {
 protected:
  void SetUp() override {
    RoadTest::SetUp();
    ASSERT_TRUE(server.running());
  }
  RoadRun run(const std::string& script, std::vector<std::string> more = {}) {
    more.insert(more.end(), {"--server", server.url()});
    return walk(script, more);
  }
  // The events of the trace's analytics lines, in order.
  static std::vector<std::string> traced(const RoadRun& run) {
    std::vector<std::string> events;
    for (const std::string& line : run.lines) {
      if (line.rfind("analytics ", 0) == 0) events.push_back(line.substr(10, line.find(' ', 10) - 10));
    }
    return events;
  }
  static Json::Value parse(const std::string& text) {
    Json::Value value;
    Json::CharReaderBuilder reader;
    std::string errors;
    std::istringstream stream(text);
    return Json::parseFromStream(reader, stream, &value, &errors) ? value : Json::Value();
  }
  // Every event reaches the session client (every mask has bit 0), so its events are the run's.
  std::vector<std::string> received(std::set<int64_t>& seqs) {
    auto reply = httplib::Client("127.0.0.1", server.port()).Get("/admin/analytics");
    std::vector<std::string> events;
    for (const Json::Value& event : parse(reply ? reply->body : "")) {
      if (event["client"].asString() != "session") continue;
      events.push_back(event["event"].asString());
      seqs.insert(event["seq"].asInt64());
    }
    return events;
  }
  // The session events the clients still keep in the caches folder.
  std::vector<std::string> kept() {
    std::vector<std::string> events;
    const std::vector<std::string> lines = readLines(dir.file("data/caches/analytics.jsonl"));
    for (size_t i = 1; i < lines.size(); ++i) {
      const Json::Value event = parse(lines[i]);
      if (event["client"].asString() == "session") events.push_back(event["event"].asString());
    }
    return events;
  }

  TempDir serverData;
  ServerProcess server{KREL2_SERVER, serverData.path(), "--now 1767268800"};
};

TEST_F(AnalyticsRoadTest, WhatARunTracesReachesTheServerOnceAlsoAfterAnOutage) {
  server.stop();
  const RoadRun offline = run("map-energy.txt", {"--with-prefs", kRoadDir + "/map-energy-prefs.json"});
  ASSERT_EQ(offline.exitCode, 0) << offline.errors;
  std::vector<std::string> expected = traced(offline);
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(kept(), expected);

  ASSERT_TRUE(server.restart());
  const RoadRun back = run("analytics-resend.txt");
  ASSERT_EQ(back.exitCode, 0) << back.errors;
  const std::vector<std::string> more = traced(back);
  expected.insert(expected.end(), more.begin(), more.end());

  std::set<int64_t> seqs;
  std::vector<std::string> arrived = received(seqs);
  EXPECT_EQ(seqs.size(), arrived.size()) << "a sequence number stored twice";
  const std::vector<std::string> left = kept();
  arrived.insert(arrived.end(), left.begin(), left.end());
  EXPECT_EQ(arrived, expected);
  EXPECT_GT(seqs.size(), traced(offline).size());
}

}  // namespace
