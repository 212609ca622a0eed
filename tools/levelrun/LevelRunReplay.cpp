#include "tools/levelrun/LevelRunReplay.h"

#include <cstdio>
#include <fstream>
#include <optional>
#include <string>

#include "game/level/replay/ReplayJournal.h"
#include "platform/FileSystem.h"
#include "qvframework/core/QvData.h"
#include "qvframework/core/QvString.h"

std::string LevelRunReplay::pathFor(const std::string& given, const LwRecorder& recorder) const {
  return !given.empty() && given.back() == '/' ? given + recorder.replayFileName(mode) : given;
}

bool LevelRunReplay::begin(GameScene& scene, const std::string& recordPath, const std::string& hintPath,
                           std::string& error) {
  LwRecorder* recorder = scene.getRecorder();
  if (!recorder) return true;
  recorder->host = this;
  // The level's stored solution, as the game loads it once the level controller is its host:
  // "F power hint" in a script plays it.
  recorder->loadReplay();
  if (!hintPath.empty()) {
    const std::string path = pathFor(hintPath, *recorder);
    std::string reason;
    const std::optional<std::string> read = Platform::readFile(path, &reason);
    if (!read) {
      error = "cannot read journal " + path + " (" + reason + ")";
      return false;
    }
    const std::string& bytes = *read;
    RecordLw::Journal judged;
    const ReplayJournal::Verdict verdict =
        ReplayJournal::read(bytes.data(), bytes.size(), scene.getSignature()->toStdString(), judged);
    // A play that was not won is no solution for the game's hint, but levelrun plays it all the
    // same, so that any recorded run can be checked against its playback.
    if (verdict != ReplayJournal::Verdict::kAccepted && verdict != ReplayJournal::Verdict::kNotWon) {
      error = "journal " + path + ": " + ReplayJournal::describe(verdict);
      return false;
    }
    if (verdict == ReplayJournal::Verdict::kNotWon) {
      std::printf("hint %s: %s (played all the same)\n", path.c_str(), ReplayJournal::describe(verdict));
    }
    recorder->parseReplay(QvData::createWithStdString(bytes));
    hinting = true;
    scene.setPowerMode(GameScene::kPowerHint, 0);
  }
  if (!recordPath.empty()) {
    recordFile = pathFor(recordPath, *recorder);
    scene.startRecording();
  }
  return true;
}

bool LevelRunReplay::end(GameScene& scene, std::string& message) {
  LwRecorder* recorder = scene.getRecorder();
  if (recordFile.empty() || !recorder) return true;
  recorder->finish(false);
  RecordLw::Journal journal = recorder->getJournal();
  const bool won = journal.has_status() && journal.status() == ReplayJournal::kStatusWon;
  // A run that was not won is signed with status 0: the game's hint refuses it, levelrun's plays it.
  if (!won) {
    journal.set_levelsignature(scene.getSignature()->toStdString());
    journal.set_status(0);
  }
  std::string bytes;
  if (!journal.SerializeToString(&bytes)) {
    message = "cannot encode the journal";
    return false;
  }
  // "DIR/" names a folder that may not exist yet.
  const std::string folder = recordFile.substr(0, recordFile.find_last_of('/') + 1);
  if (!folder.empty() && !Platform::makeDirectories(folder)) {
    message = "cannot make the folder " + folder;
    return false;
  }
  std::ofstream file(recordFile, std::ios::binary | std::ios::trunc);
  if (!file.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) || !file.flush()) {
    message = "cannot write " + recordFile;
    return false;
  }
  message = "record " + recordFile + ": " + std::to_string(journal.events_size()) + " events, " +
            std::to_string(journal.snapshots_size()) + " snapshots, " + (won ? "won" : "not won (no solution)");
  return true;
}
