#include "game/level/objects/LwRecorder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <mutex>
#include <string>
#include <vector>

#include "game/level/model/EditorServer.h"
#include "game/level/model/GameState.h"
#include "game/level/objects/SingleBodyObject.h"
#include "game/social/HttpUpload.h"
#include "qvframework/core/RoadTrace.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "qvframework/core/QvData.h"
#include "qvframework/core/QvString.h"
#include "tests/qvframework/resources/LocalHttpServer.h"
#include "tests/support/TestSupport.h"

namespace {

const std::string kSignature = "0123456789abcdef0123456789abcdef";

class FakeObject : public RecordableObject {
 public:
  explicit FakeObject(bool wantsSnapshot = false, Role role = Role::kOther) : wants(wantsSnapshot), role(role) {}
  // As a level object does, it leaves its recorder when it goes.
  ~FakeObject() override {
    if (recorder) recorder->unregisterObject(this);
  }
  bool needsSnapshot(int32_t frame) override {
    asked.push_back(frame);
    return wants;
  }
  void writeState(ObjectState& state, int32_t frame) override {
    if (!writes) return;
    state.mutable_state()->set_x(static_cast<float>(frame));
    if (recorder && recorder->forceSnapshot) state.mutable_state()->set_velocityx(1.0f);
  }
  void applyState(const ObjectState&) override {}
  Role recordedRole() const override { return role; }

  bool wants;
  Role role;
  bool writes = true;
  std::vector<int32_t> asked;
};

class FakeHost : public LwRecorderHost {
 public:
  std::string currentMapName() override { return mapName; }
  int32_t autoReplayMode() override { return autoReplay; }
  void askToOverrideReplay(LwRecorder*) override { ++questions; }
  void hidePopup(BaseElement* popup) override { hidden.push_back(popup); }

  std::string mapName = "level_1_3";
  int32_t autoReplay = -1;
  int questions = 0;
  std::vector<BaseElement*> hidden;
};

RecordLw::Journal wonJournal(const std::string& signature, int32_t status = 2) {
  RecordLw::Journal journal;
  journal.set_levelsignature(signature);
  journal.set_status(status);
  RecordLw::Event* event = journal.add_events();
  event->set_frame(12);
  event->set_type(RecordLw::Event_EventType_TOUCH_DOWN);
  return journal;
}

class LwRecorderTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    GameState::instance().reset();
    Platform::setBundleDirectory(bundle.path());
    Platform::setLogSink([this](const std::string& line) { log.push_back(line); });
    EditorServer::setBaseUrl("");
  }
  void TearDown() override {
    for (LwRecorder* recorder : recorders) recorder->release();
    Platform::setLogSink({});
    EditorServer::setBaseUrl("");
    GameState::instance().reset();
    EngineTest::TearDown();
  }

  LwRecorder* make(const std::string& signature = kSignature) {
    LwRecorder* recorder = LwRecorder::create()->initWithScene(nullptr, QvString::createWithStdString(signature), &host);
    recorders.push_back(recorder);
    return recorder;
  }
  void writeSolution(const std::string& name, const std::string& bytes) {
    std::filesystem::create_directories(bundle.file("replays/lightweight"));
    std::ofstream(bundle.file("replays/lightweight/" + name), std::ios::binary) << bytes;
  }

  TempDir bundle;
  FakeHost host;
  std::vector<std::string> log;
  std::vector<LwRecorder*> recorders;
};

TEST_F(LwRecorderTest, ReplayFileNamesFollowTheLevelMode) {
  LwRecorder* recorder = make();
  const std::pair<int32_t, const char*> cases[] = {
      {0, "level_1_3.rep.lw"},
      {1, "level_1_3.fruit_challenge.rep.lw"},
      {2, "level_1_3.challenge.rep.lw"},
      {3, "level_1_3.rep.lw"},
      {-1, "level_1_3.rep.lw"},
  };
  for (const auto& [mode, name] : cases) EXPECT_EQ(recorder->replayFileName(mode), name) << mode;
  EXPECT_EQ(recorder->solutionPath(2), "replays/lightweight/level_1_3.challenge.rep.lw");
}

TEST_F(LwRecorderTest, LoadsTheSolutionOfTheLevelMode) {
  struct Case {
    const char* name;
    int32_t mode;
    std::string file;
    std::string bytes;
    bool available;
    int32_t eventsKept;
  };
  const Case cases[] = {
      {"no file", 0, "", "", false, 0},
      {"won play of this level", 0, "level_1_3.rep.lw", wonJournal(kSignature).SerializeAsString(), true, 1},
      {"challenge solution", 2, "level_1_3.challenge.rep.lw", wonJournal(kSignature).SerializeAsString(), true, 1},
      {"classic file in a challenge", 2, "level_1_3.rep.lw", wonJournal(kSignature).SerializeAsString(), false, 0},
      {"another level", 0, "level_1_3.rep.lw", wonJournal(std::string(32, 'f')).SerializeAsString(), false, 0},
      {"lost play", 0, "level_1_3.rep.lw", wonJournal(kSignature, 0).SerializeAsString(), false, 1},
      {"damaged file", 0, "level_1_3.rep.lw", "\x0a\x20garbage", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(bundle.file("replays"));
    if (!c.file.empty()) writeSolution(c.file, c.bytes);
    GameState::instance().setMode(c.mode);
    LwRecorder* recorder = make();
    EXPECT_EQ(recorder->isReplayAvailable(), c.available);
    std::vector<RecordLw::Event> events;
    recorder->copyEvents(events);
    EXPECT_EQ(static_cast<int32_t>(events.size()), c.eventsKept);
  }
}

TEST_F(LwRecorderTest, ParseAnswers) {
  LwRecorder* recorder = make();
  const auto parse = [&](const std::string& bytes) {
    return recorder->parseReplay(QvData::createWithStdString(bytes));
  };
  EXPECT_EQ(parse(wonJournal(kSignature, 5).SerializeAsString()), 5);
  EXPECT_FALSE(recorder->isReplayAvailable());
  EXPECT_EQ(parse(wonJournal(kSignature).SerializeAsString()), 1);
  EXPECT_TRUE(recorder->isReplayAvailable());
  EXPECT_EQ(parse("not a journal"), 0);
  EXPECT_FALSE(recorder->isReplayAvailable());
  EXPECT_EQ(recorder->parseReplay(nullptr), 0);
  // A position that is not a number never reaches the bodies: refused, said once, nothing kept.
  RecordLw::Journal notANumber = wonJournal(kSignature);
  RecordLw::Snapshot* snapshot = notANumber.add_snapshots();
  snapshot->set_frame(2);
  snapshot->add_objects()->mutable_state()->set_x(std::numeric_limits<float>::quiet_NaN());
  log.clear();
  EXPECT_EQ(parse(notANumber.SerializeAsString()), 0);
  EXPECT_FALSE(recorder->isReplayAvailable());
  EXPECT_THAT(log, ::testing::ElementsAre(::testing::HasSubstr("not a finite number")));
  std::vector<RecordLw::Event> kept;
  recorder->copyEvents(kept);
  EXPECT_TRUE(kept.empty());
  // A failed load keeps nothing available either.
  EXPECT_EQ(parse(wonJournal(kSignature).SerializeAsString()), 1);
  recorder->loaderFinished(nullptr, nullptr, false);
  EXPECT_FALSE(recorder->isReplayAvailable());
}

TEST_F(LwRecorderTest, FramesCountFromTheLoadAndEventsOnlyWhileRecording) {
  LwRecorder* recorder = make();
  for (int i = 0; i < 100; ++i) recorder->update(0.0167f);
  recorder->onTouchDown(1, 2, 0);
  recorder->recordObjectTap(3, 4);
  EXPECT_EQ(recorder->getJournal().events_size(), 0);

  recorder->startRecording(false);
  recorder->update(0.0167f);
  EXPECT_FALSE(recorder->onTouchDown(10, 20, 3));
  EXPECT_FALSE(recorder->onTouchMove(11, 21, 0));
  EXPECT_FALSE(recorder->onTouchUp(12, 22, 0));
  recorder->recordCutSwipe(0, 0, 10, 10);
  const auto& events = recorder->getJournal().events();
  ASSERT_EQ(events.size(), 4);
  const RecordLw::Event_EventType types[] = {RecordLw::Event_EventType_TOUCH_DOWN, RecordLw::Event_EventType_TOUCH_MOVE,
                                             RecordLw::Event_EventType_TOUCH_UP, RecordLw::Event_EventType_CUT_SWIPE};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(events[i].frame(), 101);
    EXPECT_EQ(events[i].type(), types[i]);
  }
  EXPECT_EQ(events[1].x(), 11.0f);
  EXPECT_FALSE(events[1].has_angle());
  EXPECT_EQ(events[3].x(), 5.0f);
  EXPECT_FLOAT_EQ(events[3].angle(), 0.78539819f);
}

TEST_F(LwRecorderTest, SnapshotsFollowTheObjectsAndTheFlags) {
  LwRecorder* recorder = make();
  FakeObject rope(false, RecordableObject::Role::kRope);
  rope.writes = false;
  FakeObject quiet(false), moving(true);
  EXPECT_EQ(recorder->registerObject(&rope), 0);
  EXPECT_EQ(recorder->registerObject(&quiet), 1);
  EXPECT_EQ(recorder->registerObject(&moving), 2);
  recorder->forceSnapshot = true;  // a gremlin while nothing is recorded: dropped by the start
  recorder->startRecording(false);
  EXPECT_FALSE(recorder->forceSnapshot);

  recorder->update(0);  // frame 1: only the moving object
  quiet.asked.clear();
  recorder->forceSnapshot = true;  // a gremlin came in
  recorder->update(0);  // frame 2: everything, with velocities
  moving.wants = false;
  recorder->update(0);  // frame 3: nobody
  const auto& snapshots = recorder->getJournal().snapshots();
  ASSERT_EQ(snapshots.size(), 2);
  EXPECT_EQ(snapshots[0].frame(), 1);
  ASSERT_EQ(snapshots[0].objects_size(), 1);
  EXPECT_EQ(snapshots[0].objects(0).objectindex(), 2);
  EXPECT_FALSE(snapshots[0].objects(0).state().has_velocityx());
  EXPECT_EQ(snapshots[1].frame(), 2);
  ASSERT_EQ(snapshots[1].objects_size(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(snapshots[1].objects(i).objectindex(), i);
  EXPECT_FALSE(snapshots[1].objects(0).has_state());  // the rope names itself only
  EXPECT_TRUE(snapshots[1].objects(1).state().has_velocityx());
  EXPECT_EQ(quiet.asked, (std::vector<int32_t>{2, 3}));  // asked even when the flag decides

  // Every frame: one state per object in every update.
  recorder->startRecording(true);
  recorder->update(0);
  recorder->update(0);
  ASSERT_EQ(recorder->getJournal().snapshots_size(), 2);
  EXPECT_EQ(recorder->getJournal().snapshots(1).frame(), 5);
  EXPECT_EQ(recorder->getJournal().snapshots(1).objects_size(), 3);
}

TEST_F(LwRecorderTest, RopeCutsWaitBehindTheSwipeAndOnlyRegisteredObjectsCount) {
  LwRecorder* recorder = make();
  FakeObject rope(false, RecordableObject::Role::kRope), gone, star(false, RecordableObject::Role::kStar);
  FakeObject stranger;
  recorder->registerObject(&rope);
  recorder->registerObject(&gone);
  recorder->unregisterObject(&gone);
  EXPECT_EQ(gone.recorder, nullptr);
  EXPECT_EQ(gone.recorderIndex, -1);
  EXPECT_EQ(recorder->registerObject(&star), 2);  // the freed index is not reused
  EXPECT_EQ(recorder->objectAt(1), nullptr);
  EXPECT_EQ(recorder->objectAt(2), &star);
  EXPECT_EQ(recorder->objectAt(3), nullptr);
  EXPECT_EQ(recorder->objectAt(-1), nullptr);

  recorder->startRecording(false);
  recorder->update(0);
  recorder->recordCutSwipe(0, 0, 2, 0);
  recorder->recordRopeCut(&rope, 1, 0, 4, 0.5f);
  recorder->recordRopeCut(&gone, 1, 0, 4, 0.5f);
  stranger.recorderIndex = 0;  // claims the rope's index
  recorder->recordRopeCut(&stranger, 1, 0, 4, 0.5f);
  recorder->recordStarCollected(&star);
  recorder->recordFruitCollected(&gone);
  recorder->update(0);
  recorder->onTouchDown(5, 5, 0);
  EXPECT_EQ(recorder->getJournal().events_size(), 3);  // the cut still waits
  recorder->recordObjectTap(7, 8);
  const auto& events = recorder->getJournal().events();
  ASSERT_EQ(events.size(), 5);
  EXPECT_EQ(events[0].type(), RecordLw::Event_EventType_CUT_SWIPE);
  EXPECT_EQ(events[1].type(), RecordLw::Event_EventType_STAR_COLLECTED);
  EXPECT_EQ(events[1].objectindex(), 2);
  EXPECT_EQ(events[3].type(), RecordLw::Event_EventType_OBJECT_TAP);
  EXPECT_EQ(events[4].type(), RecordLw::Event_EventType_ROPE_CUT);
  EXPECT_EQ(events[4].frame(), 1);
  EXPECT_EQ(events[4].objectindex(), 0);
  EXPECT_EQ(events[4].param(), 4);
  EXPECT_EQ(events[4].angle(), 0.5f) << "the swipe's direction, for the cut's push";

  // finish flushes what still waits.
  recorder->recordRopeCut(&rope, 1, 0, 2, 0.5f);
  recorder->finish(false);
  EXPECT_EQ(recorder->getJournal().events_size(), 6);
  EXPECT_FALSE(recorder->isRecording());
}

// The editor server as the recorder uses it: records what each upload carried.
class EditorServerStub {
 public:
  EditorServerStub()
      : server([this](LocalHttpServer& target) {
          target.server.Post("/editor/krel2/save_replay_lw.php", [this](const httplib::Request& request, httplib::Response&) {
            std::lock_guard<std::mutex> lock(mutex);
            const httplib::MultipartFormData file = request.get_file_value("replay");
            uploads.push_back({request.get_header_value("Authorization"), request.get_header_value("Content-Type"),
                               file.filename, file.content});
          });
        }) {
    EditorServer::setBaseUrl(server.url("/"));
  }
  struct Upload {
    std::string authorization, contentType, fileName, content;
  };
  std::vector<Upload> received() {
    std::lock_guard<std::mutex> lock(mutex);
    return uploads;
  }

  LocalHttpServer server;

 private:
  std::mutex mutex;
  std::vector<Upload> uploads;
};

TEST_F(LwRecorderTest, AWonRecordingIsUploaded) {
  EditorServerStub editor;
  GameState::instance().setMode(1);
  LwRecorder* recorder = make();
  recorder->startRecording(false);
  recorder->update(0);
  recorder->onTouchDown(1, 2, 0);
  recorder->finish(true);

  const auto uploads = editor.received();
  ASSERT_EQ(uploads.size(), 1u);
  EXPECT_EQ(uploads[0].authorization, "Basic dXNlcjpCbHVlU3RvbmVz");
  EXPECT_EQ(uploads[0].contentType, "multipart/form-data;boundary=***f1le***");
  const std::string journalBytes = recorder->getJournal().SerializeAsString();
  EXPECT_EQ(uploads[0].fileName, "level_1_3.fruit_challenge.rep.lw");
  EXPECT_EQ(uploads[0].content, journalBytes);
  EXPECT_EQ(HttpUpload::multipartBody("replay", "a.rep.lw", QvData::createWithStdString("\x01\x02")),
            "--***f1le***\r\nContent-Disposition: form-data; name=\"replay\";filename=\"a.rep.lw\"\r\n\r\n"
            "\x01\x02\r\n--***f1le***--\r\n");
  RecordLw::Journal uploaded;
  ASSERT_TRUE(uploaded.ParseFromString(journalBytes));
  EXPECT_EQ(uploaded.levelsignature(), kSignature);
  EXPECT_EQ(uploaded.status(), 2);
  EXPECT_EQ(uploaded.events_size(), 1);
}

// The form's boundary is fixed: data holding it would cut the body short, so it is not sent.
TEST_F(LwRecorderTest, DataHoldingTheFormsBoundaryIsRefusedAndTheAnswersStatusTraced) {
  EditorServerStub editor;
  std::vector<std::string> lines;
  const int32_t watcher = RoadTrace::watch([&](const std::string& line) { lines.push_back(line); });
  const std::string url = editor.server.url("/editor/krel2/save_replay_lw.php");
  HttpUpload::postMultipart(url, "replay", "cut.rep.lw", QvData::createWithStdString("ab\r\n--***f1le***--\r\ncd"), "u", "p",
                            false);
  EXPECT_TRUE(editor.received().empty());
  HttpUpload::postMultipart(url, "replay", "whole.rep.lw", QvData::createWithStdString("ab\r\n--other--\r\ncd"), "u", "p",
                            false);
  RoadTrace::unwatch(watcher);
  ASSERT_EQ(editor.received().size(), 1u);
  EXPECT_EQ(editor.received()[0].content, "ab\r\n--other--\r\ncd");
  EXPECT_EQ(lines, (std::vector<std::string>{"upload refused cut.rep.lw: the data holds the form's boundary",
                                             "upload status 200"}));
  EXPECT_FALSE(HttpUpload::holdsBoundary(QvData::createWithStdString("***f1le***")));
}

// The form's edges: an empty file is the delimiters around the part header alone; names go in
// as they are, quotes and all; an empty password still sends the user and its colon.
TEST_F(LwRecorderTest, TheFormKeepsAnEmptyFileQuotedNamesAndAnEmptyPassword) {
  struct Case {
    const char* field;
    const char* file;
    std::string data;
    std::string body;
  };
  const Case cases[] = {
      {"replay", "empty.rep.lw", "",
       "--***f1le***\r\nContent-Disposition: form-data; name=\"replay\";filename=\"empty.rep.lw\"\r\n\r\n\r\n--***f1le***--\r\n"},
      {"re\"play", "a\"b.lw", "x",
       "--***f1le***\r\nContent-Disposition: form-data; name=\"re\"play\";filename=\"a\"b.lw\"\r\n\r\nx\r\n--***f1le***--\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(HttpUpload::multipartBody(c.field, c.file, QvData::createWithStdString(c.data)), c.body);
  }
  EditorServerStub editor;
  HttpUpload::postMultipart(editor.server.url("/editor/krel2/save_replay_lw.php"), "replay", "empty.rep.lw",
                            QvData::createWithStdString(""), "user", "", false);
  const auto uploads = editor.received();
  ASSERT_EQ(uploads.size(), 1u);
  EXPECT_EQ(uploads[0].authorization, "Basic dXNlcjo=");  // "user:"
  EXPECT_EQ(uploads[0].fileName, "empty.rep.lw");
  EXPECT_EQ(uploads[0].content, "");
}

TEST_F(LwRecorderTest, WhatIsNotUploaded) {
  EditorServerStub editor;
  // A lost level.
  LwRecorder* lost = make();
  lost->startRecording(false);
  lost->finish(false);
  lost->finish(true);  // no longer recording
  EXPECT_EQ(lost->getJournal().status(), 0);

  // A stored solution and an auto-replay mode other than 0: the question comes first.
  writeSolution("level_1_3.rep.lw", wonJournal(kSignature).SerializeAsString());
  host.autoReplay = 1;
  LwRecorder* asked = make();
  ASSERT_TRUE(asked->isReplayAvailable());
  asked->startRecording(false);
  asked->finish(true);
  EXPECT_EQ(host.questions, 1);
  BaseElement* popup = BaseElement::create();
  asked->popupCustomButtonPressed(popup, 2);
  EXPECT_EQ(editor.received().size(), 0u);
  asked->popupCustomButtonPressed(popup, 1);
  EXPECT_EQ(editor.received().size(), 1u);
  EXPECT_EQ(host.hidden, (std::vector<BaseElement*>{popup, popup}));

  // In the loop without hints (mode 0) the recording goes up without asking.
  host.autoReplay = 0;
  LwRecorder* looped = make();
  looped->startRecording(false);
  looped->finish(true);
  EXPECT_EQ(host.questions, 1);
  EXPECT_EQ(editor.received().size(), 2u);
}

TEST_F(LwRecorderTest, UploadWithoutAServerSendsNothing) {
  LwRecorder* recorder = make();
  recorder->startRecording(false);
  recorder->finish(true);
  ASSERT_FALSE(log.empty());
  EXPECT_NE(log.back().find("KREL2_EDITOR_SERVER"), std::string::npos);

  // A server that is gone: the request fails and the game goes on.
  {
    LocalHttpServer closed;
    EditorServer::setBaseUrl(closed.url(""));
  }
  recorder->startRecording(false);
  recorder->finish(true);
  EXPECT_EQ(recorder->getJournal().status(), 2);
}

TEST_F(LwRecorderTest, DeallocationLetsTheObjectsGo) {
  FakeObject object;
  LwRecorder* recorder = LwRecorder::create()->initWithScene(nullptr, nullptr, &host);
  recorder->registerObject(&object);
  recorder->release();
  EXPECT_EQ(object.recorder, nullptr);
  EXPECT_EQ(object.recorderIndex, -1);
}

TEST_F(LwRecorderTest, AnObjectThatGoesFirstLeavesItsRecorder) {
  LwRecorder* recorder = make();
  FakeObject kept;
  {
    FakeObject gone;
    recorder->registerObject(&gone);
    recorder->registerObject(&kept);
  }
  // Its index stays taken, so the later objects keep theirs; the recorder never reaches it again.
  EXPECT_EQ(recorder->objectCount(), 2);
  EXPECT_EQ(recorder->objectAt(0), nullptr);
  EXPECT_EQ(recorder->objectAt(1), &kept);
  recorder->startRecording(true);
  recorder->update(0);
  ASSERT_EQ(recorder->getJournal().snapshots_size(), 1);
  ASSERT_EQ(recorder->getJournal().snapshots(0).objects_size(), 1);
  EXPECT_EQ(recorder->getJournal().snapshots(0).objects(0).objectindex(), 1);
}

}  // namespace
