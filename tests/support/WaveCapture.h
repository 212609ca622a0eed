#pragma once

#include <string>

class TempDir;

// OpenAL's wave-file driver writing what is played into a folder: the settings that point a
// process there, and how loud what it wrote is.
class WaveCapture {
 public:
  // Writes OpenAL's configuration into the folder: the wave driver, 16-bit samples.
  explicit WaveCapture(const TempDir& dir);

  // "ALSOFT_DRIVERS=wave ALSOFT_CONF=FILE ", to put before a command line.
  std::string environment() const;
  // The same for this process (OpenAL reads it once, when it first opens a device).
  void applyToThisProcess() const;
  // Root mean square of the written samples, 0 to 1; -1 when there is no file or no samples.
  double rms() const;

  const std::string wavePath;
  const std::string configPath;
};
