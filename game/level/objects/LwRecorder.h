#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/level/replay/RecordLw.pb.h"
#include "qvframework/resources/Loader.h"
#include "qvframework/visual/BaseElement.h"

class LevelWorld;
class LwRecorder;
class QvData;
class QvString;
class RecordableObject;

// What the recorder needs of the game around it: the level loader and the level controller.
class LwRecorderHost {
 public:
  virtual ~LwRecorderHost() = default;
  // The level loader's current map name; it names the level's journal files.
  virtual std::string currentMapName() = 0;
  // The level controller's auto-replay mode: -1 in normal play, 0 or 1 in the unattended loop.
  virtual int32_t autoReplayMode() = 0;
  // Asks whether the new solution replaces the stored one: a question popup with buttons 1
  // (yes) and 2 (no) that answers through LwRecorder::popupCustomButtonPressed.
  virtual void askToOverrideReplay(LwRecorder* recorder) = 0;
  virtual void hidePopup(BaseElement* popup) = 0;
};

// The replay recorder of one level scene. It loads the level's solution journal for the hint
// and records a play into a journal (touches, rope cuts, stars, fruits and snapshots of the
// registered objects), which a won recording uploads to the level-editor server. Objects are
// named by their index in the recorder, fixed by the order in which the scene registers them.
class LwRecorder : public BaseElement, public LoaderDelegate {
 public:
  // Owned by the caller, not autoreleased.
  static LwRecorder* create();
  LwRecorder* initWithScene(LevelWorld* owner, QvString* signature, LwRecorderHost* recorderHost);
  void dealloc() override;

  // The journal's file name for a level mode (0 classic, 1 fruit challenge, 2 challenge).
  std::string replayFileName(int32_t mode) const;
  // The bundle path of the level's solution for a level mode.
  std::string solutionPath(int32_t mode) const;
  void loadReplay();
  // 1: a solution of this level; 0: not a journal, or another level's (then cleared); else the
  // journal's status, which is kept.
  int32_t parseReplay(const QvData* data);
  void loaderFinishedWithLoader(Loader*) override {}
  void loaderFinished(QvData* data, QvString* url, bool success) override;
  bool isReplayAvailable() const { return replayAvailable; }
  void copyEvents(std::vector<RecordLw::Event>& out) const;
  void copySnapshots(std::vector<RecordLw::Snapshot>& out) const;

  int32_t registerObject(RecordableObject* object);
  void unregisterObject(RecordableObject* object);
  // The object at a recorder index; null outside the list and for a removed object.
  RecordableObject* objectAt(int32_t index) const;
  int32_t objectCount() const { return static_cast<int32_t>(objects.size()); }

  void startRecording(bool everyFrame);
  bool isRecording() const { return recording; }
  // One call per fixed physics step; dt is ignored.
  void update(float dt) override;
  bool onTouchDown(float touchX, float touchY, int32_t touchIndex) override;
  bool onTouchUp(float touchX, float touchY, int32_t touchIndex) override;
  // A touch-up, with the power mode of the power-up it placed (0: none).
  void recordTouchUp(float touchX, float touchY, int32_t power);
  bool onTouchMove(float touchX, float touchY, int32_t touchIndex) override;
  void recordObjectTap(float x, float y);
  void recordCutSwipe(float x1, float y1, float x2, float y2);
  // The swipe's direction (radians) is kept for the push the replayed cut gives.
  void recordRopeCut(RecordableObject* rope, float x, float y, int32_t segment, float swipeAngle);
  void recordStarCollected(RecordableObject* star);
  void recordFruitCollected(RecordableObject* fruit);
  void flushPendingEvents();
  void finish(bool won);

  void uploadReplay();
  // The answer to the override question: button 1 uploads; every button hides the popup.
  void popupCustomButtonPressed(BaseElement* popup, int32_t buttonId);

  const RecordLw::Journal& getJournal() const { return journal; }

  LevelWorld* scene = nullptr;  // not retained: the scene owns the recorder
  LwRecorderHost* host = nullptr;
  QvString* levelSignature = nullptr;  // retained
  bool recordEveryFrame = false;
  bool recording = false;
  bool replayAvailable = false;
  // The next recorded frame snapshots every object, velocities included.
  bool forceSnapshot = false;
  int32_t frame = 0;

 private:
  bool isRegistered(const RecordableObject* object) const;
  RecordLw::Event* appendEvent(RecordLw::Event_EventType type);
  std::string signatureBytes() const;

  RecordLw::Journal journal;
  std::vector<RecordableObject*> objects;  // not retained; removed objects leave null
  std::vector<RecordLw::Event> pendingEvents;
};
