/*
 * Turns a sound file into PCM and hands it to the mixer in one buffer. initWithFile creates the
 * buffer, pcmOfFile checks the file's declared format and then copies or decodes its audio, and a
 * single fill passes the result on. Where opening or checking fails, the data stays empty but the
 * object and its buffer still exist, so callers need no failure path. The object owns its buffer
 * until dealloc.
 */
#include "game/media/OALSound.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <set>
#include <string>
#include <utility>

#include "game/media/AudioBackend.h"
#include "platform/AudioFile.h"
#include "platform/Ima4.h"
#include "qvframework/core/QvString.h"

namespace {

constexpr std::size_t kBlock = Ima4::kBytesPerBlock;
constexpr std::size_t kFrames = Ima4::kFramesPerPacket;

// Sounds load on the resource loader's thread as well as the main thread.
void sayUnplayableOnce(const std::string& path, const std::string& reason) {
  static std::mutex mutex;
  static std::set<std::string> said;
  std::lock_guard<std::mutex> lock(mutex);
  // insert answers false in second for a path already in the set, so a file that fails again is
  // not reported again, even with another reason.
  if (!said.insert(path).second) return;
  std::fprintf(stderr, "krel2: sound %s %s; it plays as silence\n", path.c_str(), reason.c_str());
}

}  // namespace

QvObject* OALSound::createFromFile(const QvString* path, int32_t) {
  return qvAutorelease((new OALSound())->initWithFile(path ? path->toStdString() : std::string()));
}

OALSound* OALSound::initWithFile(const std::string& path) {
  QvObject::init();
  loop = false;
  AudioBackend* backend = AudioBackend::shared();
  bufferId = backend->createBuffer();
  Pcm pcm;
  std::string reason;
  const std::unique_ptr<Platform::AudioFile> file = Platform::AudioFile::open(path, &reason);
  // Either step leaves its reason for the message. When the file did not open, format stays -1 and
  // frequency 0, and the fill below still runs with size 0.
  if (!file || !pcmOfFile(*file, &pcm, &reason)) {
    sayUnplayableOnce(path, reason);
    pcm.data.clear();
  }
  format = pcm.format;
  frequency = pcm.frequency;
  size = static_cast<uint32_t>(pcm.data.size());
  backend->fillBuffer(bufferId, format, pcm.data.data(), size, frequency);
  return this;
}

namespace {

// "lpcm float 32-bit", "aac 0-bit": the format as the file declares it.
std::string formatName(const Caf::Description& description) {
  std::string id;
  // Takes the id's four characters from the highest byte down: 0x6C70636D reads "lpcm". Bytes
  // outside printable ASCII become '?' to keep the message readable.
  for (int shift = 24; shift >= 0; shift -= 8) {
    const char c = static_cast<char>(description.formatId >> shift);
    id += c >= 0x20 && c < 0x7F ? c : '?';
  }
  const bool lpcm = description.formatId == Caf::kFormatLinearPcm;
  return id + (lpcm && (description.formatFlags & Caf::kFlagFloat) ? " float " : " ") +
         std::to_string(description.bitsPerChannel) + "-bit";
}

}  // namespace

bool OALSound::pcmOfFile(const Platform::AudioFile& file, Pcm* pcm, std::string* reason) {
  const Caf::Description& description = file.dataFormat();
  pcm->format = bufferFormat(description);
  if (description.channelsPerFrame < 1 || description.channelsPerFrame > 2) {
    *reason = "has " + std::to_string(description.channelsPerFrame) + " channels (only mono and stereo play)";
    return false;
  }
  // Written as a negated range so that NaN, which fails both comparisons, is rejected too. The
  // upper bound keeps the cast to int32_t below in range.
  if (!(description.sampleRate >= 1.0 && description.sampleRate <= 1e6)) {
    *reason = "has no usable sample rate";
    return false;
  }
  pcm->frequency = static_cast<int32_t>(description.sampleRate);
  const std::size_t channels = description.channelsPerFrame;
  // What the file holds, which a damaged file makes less than its header declares.
  const uint64_t held = std::min<uint64_t>(file.availableAudioByteCount(), UINT32_MAX);
  std::string& data = pcm->data;
  if (description.formatId == Caf::kFormatIma4) {
    // A packet holds one block per channel, 34 bytes for mono and 68 for stereo. The decoder steps
    // through the data by that size, so any other would misplace every later packet.
    if (description.bytesPerPacket != kBlock * channels) {
      *reason = "has IMA4 packets of " + std::to_string(description.bytesPerPacket) + " bytes";
      return false;
    }
    std::string compressed(static_cast<std::size_t>(held), '\0');
    uint32_t bytes = static_cast<uint32_t>(held);
    uint32_t packets = static_cast<uint32_t>(std::min<uint64_t>(file.audioDataPacketCount(), UINT32_MAX));
    file.readPackets(0, &bytes, &packets, reinterpret_cast<uint8_t*>(&compressed[0]));
    // Sized from packets after the read, which takes the count by pointer. The 2 is bytes per
    // sample: 10 stereo packets need 10 × 64 × 2 × 2 = 2560 bytes.
    data.assign(packets * kFrames * channels * 2, '\0');
    decodeIma4Packets(packets, channels == 2, reinterpret_cast<const uint8_t*>(compressed.data()),
                      reinterpret_cast<int16_t*>(&data[0]));
  } else {
    // Anything else would play as noise: floats, other depths, compressed formats.
    const bool integer = description.formatId == Caf::kFormatLinearPcm && !(description.formatFlags & Caf::kFlagFloat);
    if (!integer || (description.bitsPerChannel != 8 && description.bitsPerChannel != 16)) {
      *reason = "is in a format the game does not play (" + formatName(description) + ")";
      return false;
    }
    uint32_t bytes = static_cast<uint32_t>(held);
    data.assign(bytes, '\0');
    file.readBytes(0, &bytes, reinterpret_cast<uint8_t*>(&data[0]));
    // Only whole frames: the mixer refuses a buffer that ends inside one.
    const uint32_t frameBytes = static_cast<uint32_t>(channels) * (description.bitsPerChannel / 8);
    // With 16-bit stereo a frame is 4 bytes, so 1003 bytes are cut to 1000. The checks above leave
    // 1 or 2 channels of 8 or 16 bits, so frameBytes is never 0.
    data.resize(bytes - bytes % frameBytes);
    // The mixer takes 16-bit samples little-endian.
    if (description.bitsPerChannel == 16 && !(description.formatFlags & Caf::kFlagLittleEndian)) {
      for (std::size_t i = 0; i + 1 < data.size(); i += 2) std::swap(data[i], data[i + 1]);
    }
  }
  return true;
}

void OALSound::dealloc() {
  // The id has a meaning only in the backend that made it, so the same backend must be shared here
  // as in initWithFile.
  AudioBackend::shared()->deleteBuffer(bufferId);
  bufferId = 0;
  QvObject::dealloc();
}

// Any depth but 8 gets a 16-bit format, which suits IMA4 because its decoded samples are 16-bit.
// pcmOfFile turns away linear PCM of other depths.
int32_t OALSound::bufferFormat(const Caf::Description& description) {
  const bool mono = description.channelsPerFrame == 1;
  if (description.bitsPerChannel == 8) return mono ? AudioBackend::kFormatMono8 : AudioBackend::kFormatStereo8;
  return mono ? AudioBackend::kFormatMono16 : AudioBackend::kFormatStereo16;
}

void OALSound::decodeIma4Packets(std::size_t packets, bool stereo, const uint8_t* in, int16_t* out) {
  if (!stereo) {
    for (std::size_t i = 0; i < packets; ++i) decodeIma4Packet(in + kBlock * i, out + kFrames * i, 1);
    return;
  }
  for (std::size_t p = 0; p < packets; ++p) {
    // The two channels' blocks lie one after the other, but their samples alternate in the output.
    // Packet 1 has its blocks at bytes 68 and 102; the first fills samples 128, 130 and so on, the
    // second 129, 131 and so on.
    decodeIma4Packet(in + 2 * kBlock * p, out + 2 * kFrames * p, 2);
    decodeIma4Packet(in + 2 * kBlock * p + kBlock, out + 2 * kFrames * p + 1, 2);
  }
}

void OALSound::decodeIma4Packet(const uint8_t* block, int16_t* out, std::size_t stride) {
  Ima4::decodeBlock(block, out, stride);
}
