#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Short synthesised stand-ins for the game's sounds and music, each one different (its pitch,
// length, shape and stored format follow from its resource id), written as CAF files.
namespace Bundle {

struct SoundPlan {
  double sampleRate = 22050;
  int channels = 1;
  bool ima4 = false;
  double seconds = 0.3;
};

// How the sound of an id is made and stored: music is stereo IMA4, every fifth effect IMA4,
// every seventh effect stereo, the rest 16-bit mono PCM.
SoundPlan planSound(int id, bool music);

// Interleaved 16-bit samples of the plan: a stand-in effect (its pitch and shape follow the id).
std::vector<int16_t> synthesizeSound(int id, const SoundPlan& plan);

// The complete CAF file of the bundle file named fileName: the game's own designs (rope snaps,
// pops, chimes, impacts, swooshes, the music) where it has one, else the stand-in above.
std::vector<uint8_t> makeSoundFile(int id, const std::string& fileName, bool music);

}  // namespace Bundle
