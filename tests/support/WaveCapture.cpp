/*
 * Sends OpenAL Soft's output to a wave file and measures its loudness. The constructor writes the
 * configuration, one of the two environment methods must take effect before OpenAL opens a device,
 * and rms parses the file afterwards.
 */
#include "tests/support/WaveCapture.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "tests/support/TestSupport.h"

WaveCapture::WaveCapture(const TempDir& dir) : wavePath(dir.file("out.wav")), configPath(dir.file("alsoft.conf")) {
  std::ofstream config(configPath);
  config << "[general]\ndrivers=wave\nsample-type=int16\n[wave]\nfile=" << wavePath << "\n";
}

std::string WaveCapture::environment() const { return "ALSOFT_DRIVERS=wave ALSOFT_CONF=" + configPath + " "; }

void WaveCapture::applyToThisProcess() const {
  setenv("ALSOFT_CONF", configPath.c_str(), 1);
  setenv("ALSOFT_DRIVERS", "wave", 1);
}

double WaveCapture::rms() const {
  std::ifstream file(wavePath, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  // RIFF chunks after the 12-byte header; the samples are 16-bit (the configuration says so).
  std::size_t at = 12;
  while (at + 8 <= bytes.size()) {
    uint32_t size = 0;
    std::memcpy(&size, bytes.data() + at + 4, 4);
    if (bytes.compare(at, 4, "data") == 0) {
      // The stated size is capped by the bytes present, so a truncated file is measured as far as
      // it goes.
      const std::size_t count = std::min<std::size_t>(size, bytes.size() - at - 8) / 2;
      if (count == 0) return -1;
      double sum = 0;
      for (std::size_t i = 0; i < count; ++i) {
        int16_t v = 0;
        std::memcpy(&v, bytes.data() + at + 8 + 2 * i, 2);
        sum += static_cast<double>(v) * v;
      }
      // Scaled by 16-bit full scale: a constant 16384 gives 0.5.
      return std::sqrt(sum / static_cast<double>(count)) / 32768.0;
    }
    // RIFF pads chunks to even length: size 5 advances 8 + 5 + 1 = 14 bytes.
    at += 8 + static_cast<std::size_t>(size) + (size & 1);
  }
  return -1;
}
