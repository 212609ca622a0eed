/*
 * Reads a level's stored journal and records new play into that same journal member, so starting a
 * recording drops the loaded events. update counts steps and, while recording, snapshots the
 * registered objects that ask for it or are forced; the touch, tap and collecting calls append
 * events stamped with the current frame. Rope cuts wait in pendingEvents until a tap or finish
 * flushes them. finish seals a won journal and uploads it, either at once or through a question
 * put by the host.
 */
#include "game/level/objects/LwRecorder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "game/level/model/EditorServer.h"
#include "game/level/model/GameState.h"
#include "game/level/objects/SingleBodyObject.h"
#include "game/level/replay/ReplayJournal.h"
#include "game/social/HttpUpload.h"
#include "platform/Log.h"
#include "qvframework/core/QvData.h"
#include "qvframework/core/QvString.h"
#include "qvframework/resources/ResourceMgr.h"

namespace {

constexpr const char* kSolutionFolder = "replays/lightweight/";
constexpr const char* kUploadPath = "/editor/krel2/save_replay_lw.php";
constexpr const char* kUploadField = "replay";
constexpr int32_t kModeFruitChallenge = 1;
constexpr int32_t kModeChallenge = 2;

}  // namespace

LwRecorder* LwRecorder::create() { return new LwRecorder(); }

LwRecorder* LwRecorder::initWithScene(LevelWorld* owner, QvString* signature, LwRecorderHost* recorderHost) {
  BaseElement::init();
  scene = owner;
  host = recorderHost;
  recording = false;
  frame = 0;
  levelSignature = qvRetain(signature);
  // Comes last because it needs both earlier settings: the host supplies the map name in the path,
  // and the signature is what the journal is checked against.
  loadReplay();
  return this;
}

void LwRecorder::dealloc() {
  qvClear(levelSignature);
  // Objects may outlive the recorder, and their destructor calls back through the recorder
  // pointer, so it is cleared here. An object that has meanwhile registered with another recorder
  // is left alone.
  for (RecordableObject* object : objects) {
    if (object && object->recorder == this) {
      object->recorder = nullptr;
      object->recorderIndex = -1;
    }
  }
  objects.clear();
  BaseElement::dealloc();
}

// For a map named "1_2", mode 2 gives "1_2.challenge.rep.lw", mode 1 "1_2.fruit_challenge.rep.lw"
// and other modes "1_2.rep.lw". Without a host the name starts at the dot.
std::string LwRecorder::replayFileName(int32_t mode) const {
  const std::string mapName = host ? host->currentMapName() : std::string();
  if (mode == kModeChallenge) return mapName + ".challenge.rep.lw";
  if (mode == kModeFruitChallenge) return mapName + ".fruit_challenge.rep.lw";
  return mapName + ".rep.lw";
}

std::string LwRecorder::solutionPath(int32_t mode) const { return kSolutionFolder + replayFileName(mode); }

void LwRecorder::loadReplay() {
  // Set before the file is looked for, so a level without a stored solution ends with none
  // available.
  replayAvailable = false;
  QvData* data = loadDataFile(QvString::createWithStdString(solutionPath(GameState::instance().getMode())));
  if (data) parseReplay(data);
}

std::string LwRecorder::signatureBytes() const {
  return levelSignature ? levelSignature->toStdString() : std::string();
}

// Reads straight into the journal member; null data goes on as zero bytes. The verdicts that
// return 0 log a line and clear replayAvailable, while kNotWon leaves early without a line.
int32_t LwRecorder::parseReplay(const QvData* data) {
  const ReplayJournal::Verdict verdict =
      ReplayJournal::read(data ? data->bytes() : nullptr, data ? data->length() : 0, signatureBytes(), journal);
  switch (verdict) {
    case ReplayJournal::Verdict::kAccepted:
      replayAvailable = true;
      return 1;
    case ReplayJournal::Verdict::kNotWon:
      return journal.status();
    case ReplayJournal::Verdict::kOtherLevel:
    case ReplayJournal::Verdict::kNotFinite:
    case ReplayJournal::Verdict::kOutOfRange:
      // Emptied so that copyEvents and copySnapshots cannot hand out a refused journal's content.
      journal.Clear();
      break;
    case ReplayJournal::Verdict::kMalformed:
      break;
  }
  replayAvailable = false;
  Platform::logLine("replay journal of \"" + replayFileName(GameState::instance().getMode()) +
                    "\": " + ReplayJournal::describe(verdict));
  return 0;
}

void LwRecorder::loaderFinished(QvData* data, QvString*, bool success) {
  if (success) {
    parseReplay(data);
  } else {
    replayAvailable = false;
  }
}

void LwRecorder::copyEvents(std::vector<RecordLw::Event>& out) const {
  out.assign(journal.events().begin(), journal.events().end());
}

void LwRecorder::copySnapshots(std::vector<RecordLw::Snapshot>& out) const {
  out.assign(journal.snapshots().begin(), journal.snapshots().end());
}

RecordableObject::~RecordableObject() {
  // Without this, update would go on calling an object that no longer exists.
  if (recorder) recorder->unregisterObject(this);
}

int32_t LwRecorder::registerObject(RecordableObject* object) {
  // The list's size before the append is the new index, so indices count up from 0 in the order of
  // registration.
  const int32_t index = static_cast<int32_t>(objects.size());
  objects.push_back(object);
  object->recorder = this;
  object->recorderIndex = index;
  return index;
}

void LwRecorder::unregisterObject(RecordableObject* object) {
  object->recorder = nullptr;
  object->recorderIndex = -1;
  const auto slot = std::find(objects.begin(), objects.end(), object);
  // The slot is emptied, not erased. With objects 0, 1 and 2, erasing 1 would move 2 down and make
  // the indices already written to the journal point at the wrong object.
  if (slot != objects.end()) *slot = nullptr;
}

RecordableObject* LwRecorder::objectAt(int32_t index) const {
  if (index < 0 || index >= objectCount()) return nullptr;
  return objects[static_cast<std::size_t>(index)];
}

bool LwRecorder::isRegistered(const RecordableObject* object) const {
  // The index alone is not enough: an object registered with another recorder may hold an index
  // that is valid here, so the slot must also hold this very object.
  return object && object->recorderIndex >= 0 && objectAt(object->recorderIndex) == object;
}

void LwRecorder::startRecording(bool everyFrame) {
  // Clearing keeps the journal's elements for reuse, so a new recording allocates again only
  // beyond the sizes of earlier ones.
  journal.Clear();
  recording = true;
  forceSnapshot = false;
  recordEveryFrame = everyFrame;
}

void LwRecorder::update(float) {
  // Counts steps whether or not a recording runs. A recording started after 10 updates therefore
  // stamps its first possible snapshot with frame 11.
  frame += 1;
  if (!recording) return;
  RecordLw::Snapshot* snapshot = nullptr;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    RecordableObject* object = objects[i];
    if (!object || !object->isRecordable()) continue;
    // Asked even when a flag already decides: the objects keep their own bookkeeping.
    const bool needed = object->needsSnapshot(frame);
    if (!needed && !forceSnapshot && !recordEveryFrame) continue;
    // Created when the first object of the step needs it, so a step in which nothing is due adds
    // no empty snapshot.
    if (!snapshot) {
      snapshot = journal.add_snapshots();
      snapshot->set_frame(frame);
    }
    RecordLw::ObjectState* state = snapshot->add_objects();
    object->writeState(*state, frame);
    // Written after writeState, so the index stands whatever the object put into its state. It
    // equals the object's recorderIndex, because slots do not move.
    state->set_objectindex(static_cast<int32_t>(i));
  }
  // A forced snapshot lasts for one recorded step.
  forceSnapshot = false;
}

RecordLw::Event* LwRecorder::appendEvent(RecordLw::Event_EventType type) {
  RecordLw::Event* event = journal.add_events();
  event->set_frame(frame);
  event->set_type(type);
  return event;
}

namespace {

void setPoint(RecordLw::Event* event, float x, float y) {
  event->set_x(x);
  event->set_y(y);
}

}  // namespace

bool LwRecorder::onTouchDown(float touchX, float touchY, int32_t) {
  if (recording) setPoint(appendEvent(RecordLw::Event_EventType_TOUCH_DOWN), touchX, touchY);
  // The result is false whether or not the touch was recorded, so the recorder does not claim it.
  return false;
}

bool LwRecorder::onTouchUp(float touchX, float touchY, int32_t) {
  recordTouchUp(touchX, touchY, 0);
  return false;
}

void LwRecorder::recordTouchUp(float touchX, float touchY, int32_t power) {
  if (!recording) return;
  RecordLw::Event* event = appendEvent(RecordLw::Event_EventType_TOUCH_UP);
  setPoint(event, touchX, touchY);
  if (power != 0) event->set_power(power);
}

bool LwRecorder::onTouchMove(float touchX, float touchY, int32_t) {
  if (recording) setPoint(appendEvent(RecordLw::Event_EventType_TOUCH_MOVE), touchX, touchY);
  return false;
}

void LwRecorder::recordObjectTap(float x, float y) {
  if (!recording) return;
  setPoint(appendEvent(RecordLw::Event_EventType_OBJECT_TAP), x, y);
  // The waiting cuts go in behind the tap but keep their own frames: a cut of frame 40 flushed by
  // a tap in frame 55 stands after it. The order of events is thus not strictly the order of
  // frames.
  flushPendingEvents();
}

void LwRecorder::recordCutSwipe(float x1, float y1, float x2, float y2) {
  if (!recording) return;
  RecordLw::Event* event = appendEvent(RecordLw::Event_EventType_CUT_SWIPE);
  // The middle and the direction are kept, the length is not. A swipe from (0, 0) to (10, 10)
  // becomes the point (5, 5) with an angle of about 0.785.
  setPoint(event, (x1 + x2) / 2, (y1 + y2) / 2);
  event->set_angle(std::atan2(y2 - y1, x2 - x1));
}

void LwRecorder::recordRopeCut(RecordableObject* rope, float x, float y, int32_t segment, float swipeAngle) {
  // The event names its rope by index, so a cut of an unregistered rope cannot be recorded and is
  // skipped.
  if (!recording || !isRegistered(rope)) return;
  RecordLw::Event& event = pendingEvents.emplace_back();
  // Stamped with the frame of the cut, not that of the later flush.
  event.set_frame(frame);
  event.set_type(RecordLw::Event_EventType_ROPE_CUT);
  setPoint(&event, x, y);
  event.set_objectindex(rope->recorderIndex);
  event.set_param(segment);
  event.set_angle(swipeAngle);
}

void LwRecorder::recordStarCollected(RecordableObject* star) {
  if (recording && isRegistered(star)) {
    appendEvent(RecordLw::Event_EventType_STAR_COLLECTED)->set_objectindex(star->recorderIndex);
  }
}

void LwRecorder::recordFruitCollected(RecordableObject* fruit) {
  if (recording && isRegistered(fruit)) {
    appendEvent(RecordLw::Event_EventType_FRUIT_COLLECTED)->set_objectindex(fruit->recorderIndex);
  }
}

void LwRecorder::flushPendingEvents() {
  for (const RecordLw::Event& event : pendingEvents) *journal.add_events() = event;
  // Emptied so that a later flush, such as the one in finish, does not add the same cuts twice.
  pendingEvents.clear();
}

void LwRecorder::finish(bool won) {
  // Makes a second call harmless: the first one has already turned recording off.
  if (!recording) return;
  flushPendingEvents();
  recording = false;
  // A lost play gets neither signature nor won status and is not uploaded; its events stay in
  // memory until the journal is next cleared or read.
  if (!won) return;
  journal.set_levelsignature(signatureBytes());
  journal.set_status(ReplayJournal::kStatusWon);
  // replayAvailable still speaks of the solution loaded earlier, although startRecording cleared
  // its events. With one stored, a host mode of -1 or 1 asks first and 0 uploads unasked; with
  // none stored there is nothing to ask about.
  if (replayAvailable && host && host->autoReplayMode() != 0) {
    host->askToOverrideReplay(this);
  } else {
    uploadReplay();
  }
}

void LwRecorder::uploadReplay() {
  const std::string server = EditorServer::baseUrl();
  if (server.empty()) {
    Platform::logLine("no level-editor server configured (KREL2_EDITOR_SERVER): the solution is not uploaded");
    return;
  }
  const std::size_t size = journal.ByteSizeLong();
  // The buffer's length is an int32_t, so a larger journal is given up here before the cast below
  // could spoil its size.
  if (size > static_cast<std::size_t>(INT32_MAX)) return;
  QvData* data = QvData::createWithLength(static_cast<int32_t>(size));
  if (!journal.SerializeToArray(data->bytes(), data->length())) return;
  HttpUpload::postMultipart(server + kUploadPath, kUploadField, replayFileName(GameState::instance().getMode()), data,
                            EditorServer::kUser, EditorServer::kPassword, false);
}

void LwRecorder::popupCustomButtonPressed(BaseElement* popup, int32_t buttonId) {
  if (buttonId == 1) uploadReplay();
  if (host) host->hidePopup(popup);
}
