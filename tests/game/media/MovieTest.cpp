// The movie player: the decoder over generated clips and the bundle's intro, and the movie
// manager's life cycle on a fake mixer.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "game/media/MovieDecoder.h"
#include "game/media/MovieMgr.h"
#include "game/media/MovieStreams.h"
#include "game/media/MovieView.h"
#include "game/media/OALSound.h"
#include "game/media/SoundMgr.h"
#include "platform/FileSystem.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/RoadTrace.h"
#include "qvframework/visual/View.h"
#include "tests/game/media/FakeAudioBackend.h"
#include "tests/support/TestSupport.h"
#include "tools/bundle/MovieFiles.h"

namespace {

using ::testing::ElementsAre;

// Encodes short clips, plays them through MovieDecoder and MovieMgr, and checks what comes out.
// The decoder tests ask for pictures and sound at times of their own choosing. The manager tests
// start a movie with play and move it on with run, which updates the host view in steps of this
// length, so movie time does not depend on the wall clock. The end of a movie is seen in two
// places, the names the listener collects and the traced lines, while the fake mixer records which
// sources were started.
constexpr float kStep = 1.0f / 60;

// A clip of `frames` pictures at 12 per second, 64 × 48, with a tone.
std::vector<uint8_t> makeClip(int frames) {
  Bundle::MovieSpec spec;
  spec.width = 64;
  spec.height = 48;
  spec.framesPerSecond = 12;
  spec.frames = frames;
  spec.sampleRate = 22050;
  // Two values for each sample frame, left and right: 12 pictures last one second and need 22050 ×
  // 2 = 44100 values.
  std::vector<double> tone(static_cast<std::size_t>(spec.sampleRate) * frames / 12 * 2);
  // Halving the index gives both channels of a frame the same value.
  for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = 0.5 * std::sin(static_cast<double>(i / 2) * 0.06);
  std::string error;
  std::vector<uint8_t> bytes = Bundle::encodeMovie(
      spec,
      [](cairo_t* cr, int frame, const Bundle::MovieSpec&) {
        // Even pictures are drawn with full blue and no red, odd ones the other way round, so
        // neighbouring pictures differ.
        cairo_set_source_rgb(cr, frame % 2, 0.5, 1.0 - frame % 2);
        cairo_paint(cr);
      },
      tone, &error);
  // An ASSERT cannot be used in a function that returns a value; on failure the empty clip goes
  // back to the caller.
  EXPECT_FALSE(bytes.empty()) << error;
  return bytes;
}

std::string writeFile(const TempDir& dir, const std::string& name, const std::vector<uint8_t>& bytes) {
  const std::string path = dir.file(name);
  EXPECT_TRUE(Platform::writeFileAtomically(path, bytes.data(), bytes.size()));
  return path;
}

TEST(MovieEncoderTest, TheSameDrawingGivesTheSameBytes) {
  const std::vector<uint8_t> first = makeClip(6);
  EXPECT_EQ(first, makeClip(6));
  // A clip of another length must differ, or the equality above would prove little.
  EXPECT_NE(first, makeClip(7));
}

TEST(MovieDecoderTest, TheBundledIntroDecodesToItsFramesAndLength) {
  MovieDecoder decoder;
  std::string error;
  ASSERT_TRUE(decoder.open(std::string(KREL2_BUNDLE_DIR) + "/intro_640_960.mp4", &error)) << error;
  EXPECT_NEAR(decoder.duration(), 4.0, 0.05);
  int pictures = 0;
  double last = -1;
  std::size_t samples = 0;
  MovieDecoder::Picture picture;
  // The clock moves in steps of 1/48 s, twice for each picture of a 24-a-second movie. A call
  // gives at most one picture, so steps longer than 1/24 s could not collect all 96.
  for (double t = 0; !decoder.isOver(t); t += 1.0 / 48) {
    if (decoder.takePicture(t, &picture)) {
      ++pictures;
      EXPECT_GT(picture.time, last);
      last = picture.time;
      // The file name puts 640 first, but the pictures are 960 wide and 640 high.
      EXPECT_EQ(picture.width, 960);
      EXPECT_EQ(picture.height, 640);
    }
    // Sound is fetched half a second ahead of the pictures. The values are interleaved, so half
    // their number is the count of sample frames.
    for (const MovieDecoder::Sound& sound : decoder.takeSound(t + 0.5)) {
      EXPECT_EQ(sound.channels, 2);
      EXPECT_EQ(sound.rate, 44100);
      samples += sound.samples.size() / 2;
    }
    // Stops the loop if the decoder never reports its end.
    ASSERT_LT(t, 10.0) << "never over";
  }
  EXPECT_EQ(pictures, 96) << "4 s at 24 pictures a second";
  EXPECT_NEAR(last, 95.0 / 24, 0.01);
  EXPECT_NEAR(static_cast<double>(samples) / 44100, 4.0, 0.1);
}

TEST(MovieDecoderTest, FilesThatAreNoMoviesAreRefusedWithAReason) {
  TempDir dir;
  const std::vector<uint8_t> clip = makeClip(12);
  const std::vector<uint8_t> half(clip.begin(), clip.begin() + static_cast<std::ptrdiff_t>(clip.size() / 2));
  const std::vector<uint8_t> noise(4096, 0x5a);
  const std::string cases[] = {dir.file("missing.mp4"), writeFile(dir, "half.mp4", half), writeFile(dir, "noise.mp4", noise),
                               writeFile(dir, "empty.mp4", {})};
  for (const std::string& path : cases) {
    MovieDecoder decoder;
    std::string error;
    EXPECT_FALSE(decoder.open(path, &error)) << path;
    EXPECT_THAT(error, ::testing::HasSubstr(path));
    // A decoder that failed to open is over at time 0, so a loop that waits for the end does not
    // hang on it.
    EXPECT_TRUE(decoder.isOver(0));
  }
}

// The video libraries come in a module loaded on the first movie: one that cannot be loaded is
// said, and the movie is refused like a broken file.
TEST(MovieModuleTest, AModuleThatCannotBeLoadedIsRefusedWithAReason) {
  TempDir dir;
  const struct {
    std::string path;
    const char* reason;
  } cases[] = {{dir.file("missing.so"), "cannot be loaded"},
               {writeFile(dir, "text.so", std::vector<uint8_t>(64, 'x')), "cannot be loaded"},
               // A library, but not the movie module.
               {"libz.so.1", "has no krel2_open_movie_streams"}};
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(loadMovieModule(c.path, &error), nullptr) << c.path;
    EXPECT_THAT(error, ::testing::HasSubstr(c.reason)) << c.path;
  }
}

TEST(MovieDecoderTest, AClipOpenedAndDroppedMidwayStopsItsWorker) {
  TempDir dir;
  const std::string path = writeFile(dir, "clip.mp4", makeClip(48));
  // The clip lasts 48 / 12 = 4 seconds and only its first picture is taken, so the worker still
  // has most of it to deliver when the decoder goes.
  for (int i = 0; i < 3; ++i) {
    MovieDecoder decoder;
    std::string error;
    ASSERT_TRUE(decoder.open(path, &error)) << error;
    MovieDecoder::Picture picture;
    EXPECT_TRUE(decoder.takePicture(0, &picture));
  }  // each destructor joins a worker blocked on a full queue
}

// Joins a movie manager, a sound manager and a host view by hand, with the mixer faked and the
// sounds left out. Tests act through movies and read the outcome from listener, traced and fake.
class MovieMgrTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    clip = writeFile(dir, "clip.mp4", makeClip(12));
    preferences = (new Preferences())->init();
    preferences->setInt(SoundMgr::defaultAudioState(), U"AUDIO_STATE"_qs, false);
    // The two managers need each other: the sound manager takes the movie manager when it is made,
    // so the way back is set afterwards.
    movies = (new MovieMgr())->init();
    sounds = (new SoundMgr())->initWith(&fake.backend, std::make_unique<NoSounds>(), preferences, movies);
    movies->sounds = sounds;
    host = View::create();
    host->retain();
    movies->host = host;
    movies->delegate = &listener;
    watcher = RoadTrace::watch([this](const std::string& line) {
      // Searching backwards from position 0 can match only at the start, so this keeps the lines
      // that begin with "movie ".
      if (line.rfind("movie ", 0) == 0) traced.push_back(line);
    });
  }
  void TearDown() override {
    // The watcher writes into this fixture and goes first. The movie manager is released before
    // the host and the sounds it points to, and the preferences after the sound manager made with
    // them.
    RoadTrace::unwatch(watcher);
    movies->release();
    host->release();
    sounds->release();
    preferences->release();
    EngineTest::TearDown();
  }

  // Has no sound for any id, so a source started on the fake mixer belongs to the movie.
  struct NoSounds : SoundResources {
    int32_t kindOf(int32_t) const override { return -1; }
    OALSound* loadedSound(int32_t) const override { return nullptr; }
  };
  struct Listener : MovieMgrDelegate {
    // A finish without a name is kept as "?", so it still counts and fails the comparison with the
    // expected names.
    void onMovieFinished(QvString* name) override { names.push_back(name ? name->toStdString() : "?"); }
    std::vector<std::string> names;
  };

  void play(const std::string& path) { movies->playURL(QvString::createWithStdString(path)); }
  // Runs the screen for the seconds on the fixed step.
  void run(float seconds) {
    // Taking off half a step keeps rounding from adding an update: 0.5 s gives exactly 30, the
    // last at t = 29/60, even if the sum of the steps comes out slightly below 0.5.
    for (float t = 0; t < seconds - kStep / 2; t += kStep) host->update(kStep);
  }

  TempDir dir;
  std::string clip;
  InstalledFakeAudio fake;
  Preferences* preferences = nullptr;
  MovieMgr* movies = nullptr;
  SoundMgr* sounds = nullptr;
  View* host = nullptr;
  Listener listener;
  std::vector<std::string> traced;
  int32_t watcher = 0;
};

TEST_F(MovieMgrTest, AMoviePlaysToItsEndAndIsToldOnceWithItsName) {
  play(clip);
  EXPECT_TRUE(movies->isPlaying());
  // The clip lasts 12 / 12 = 1 second, so 0.9 s is just before its end and the next 0.2 s pass it.
  run(0.9f);
  EXPECT_TRUE(listener.names.empty());
  EXPECT_GT(movies->view()->picturesShown(), 8);
  run(0.2f);
  EXPECT_THAT(listener.names, ElementsAre(clip));
  EXPECT_FALSE(movies->isPlaying());
  run(1.0f);
  EXPECT_THAT(listener.names, ElementsAre(clip));
  EXPECT_THAT(traced, ElementsAre("movie play " + clip, "movie finished " + clip));
  EXPECT_FALSE(fake.backend.played.empty()) << "the sound went to the mixer";
}

TEST_F(MovieMgrTest, MissingAndBrokenFilesFinishOnceAtOnce) {
  const std::vector<uint8_t> whole = makeClip(12);
  // The first 600 bytes of a clip: the file exists but cannot be opened as a movie. Both paths are
  // reported from within playURL, and the later run shows that no second report follows.
  const std::string broken = writeFile(dir, "broken.mp4", std::vector<uint8_t>(whole.begin(), whole.begin() + 600));
  for (const std::string& path : {dir.file("missing.mp4"), broken}) {
    play(path);
    EXPECT_FALSE(movies->isPlaying()) << path;
  }
  run(0.5f);
  EXPECT_THAT(listener.names, ElementsAre(dir.file("missing.mp4"), broken));
}

TEST_F(MovieMgrTest, ATapFadesTheMovieOutOnceAndThenEndsIt) {
  play(clip);
  run(0.2f);
  EXPECT_TRUE(movies->view()->onTouchDown(300, 300, 0));
  run(0.15f);
  // The fade takes 0.3 s, so it is half done after 0.15 s. One update changes the opacity by about
  // 0.056, which the tolerance allows for.
  EXPECT_NEAR(movies->view()->opacity(), 0.5f, 0.06f);
  // The second tap comes at 0.15 s. A fade started anew would last until 0.45 s, but the movie
  // must have ended by 0.35 s.
  movies->view()->onTouchDown(300, 300, 0);
  run(0.1f);
  EXPECT_TRUE(listener.names.empty());
  EXPECT_GT(movies->view()->opacity(), 0.0f) << "the second tap did not start the fade again";
  run(0.1f);
  EXPECT_THAT(listener.names, ElementsAre(clip)) << "ended 0.3 s after the tap";
  run(1.0f);
  EXPECT_EQ(listener.names.size(), 1u);
}

TEST_F(MovieMgrTest, AStopIsTheOneFinish) {
  play(clip);
  run(0.1f);
  movies->stop();
  movies->stop();
  movies->dismiss();
  // Longer than the clip, so a movie still running after the stop would reach its own end and be
  // reported again.
  run(2.0f);
  EXPECT_EQ(listener.names.size(), 1u);
}

TEST_F(MovieMgrTest, APausedMovieResumesAndOneStoppedByTheSystemStartsAgain) {
  play(clip);
  run(0.5f);
  movies->pauseBySystem();
  EXPECT_EQ(movies->playback(), MovieMgr::Playback::kPaused);
  // Only half a second of the clip is left, so a pause that let time pass would have ended it
  // here.
  run(2.0f);
  EXPECT_TRUE(listener.names.empty()) << "no time passes while paused";
  movies->continuePlayback();
  EXPECT_EQ(movies->playback(), MovieMgr::Playback::kPlaying);
  EXPECT_NEAR(movies->view()->movieTime(), 0.5, 0.02) << "resumed where it was";

  // Unlike a pause, this loses the position: continuing plays from 0 and traces a second "movie
  // play" line, while resuming from the pause traced none. Neither counts as a finish.
  movies->stopBySystem();
  movies->continuePlayback();
  EXPECT_EQ(movies->playback(), MovieMgr::Playback::kPlaying);
  EXPECT_NEAR(movies->view()->movieTime(), 0.0, 1e-9) << "started again from the beginning";
  EXPECT_TRUE(listener.names.empty());
  run(1.1f);
  EXPECT_THAT(listener.names, ElementsAre(clip));
  EXPECT_THAT(traced, ElementsAre("movie play " + clip, "movie play " + clip, "movie finished " + clip));
}

TEST_F(MovieMgrTest, WithTheEffectsOffTheMusicIsMutedForTheMovieAndGivenBack) {
  // The round with 0 shows that a music volume of 0 is given back as it was and not taken for a
  // missing value.
  for (float before : {0.8f, 0.0f}) {
    sounds->turnOff(SoundMgr::kEffects);
    ASSERT_TRUE(movies->soundsMuted);
    sounds->setMusicVolume(before);
    // The mixer's record grows over both rounds, so the count is taken just before each movie.
    const std::size_t played = fake.backend.played.size();
    play(clip);
    EXPECT_EQ(sounds->musicVolume(), 0.0f);
    run(1.2f);
    EXPECT_FALSE(movies->isPlaying());
    EXPECT_EQ(sounds->musicVolume(), before) << "0 stays 0";
    EXPECT_EQ(fake.backend.played.size(), played) << "a muted movie plays no sound";
  }
  sounds->turnOn(SoundMgr::kEffects);
  // The last round left the volume at 0, which could not be told from a muted one.
  sounds->setMusicVolume(0.8f);
  play(clip);
  EXPECT_EQ(sounds->musicVolume(), 0.8f) << "with the effects on the music keeps its volume";
}

TEST_F(MovieMgrTest, AMovieWithoutADelegatePlaysAndEndsQuietly) {
  movies->delegate = nullptr;
  play(clip);
  run(1.2f);
  EXPECT_FALSE(movies->isPlaying());
  EXPECT_TRUE(listener.names.empty());
  EXPECT_THAT(traced, ElementsAre("movie play " + clip, "movie finished " + clip));
}

}  // namespace
