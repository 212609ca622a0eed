#pragma once

#include <string>

// Where the game keeps its files. Set the overrides before anything opens a file.
namespace Platform {

// Saved state: --data-dir, else $XDG_DATA_HOME/krel2, else ~/.local/share/krel2. Created on first use.
std::string dataDirectory();
void setDataDirectory(const std::string& directory);
// The platform's caches folder: a "caches" folder inside the data directory.
std::string cachesDirectory();
// Read-only assets: --bundle-dir, else the "bundle" folder beside the executable.
std::string bundleDirectory();
void setBundleDirectory(const std::string& directory);

}  // namespace Platform
