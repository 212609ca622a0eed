#pragma once

#include <string>

// Where the game keeps its files. Set the overrides before anything opens a file.
namespace Platform {

// Saved state: --data-dir, else $XDG_DATA_HOME/krel2, else ~/.local/share/krel2. Created on first use.
std::string dataDirectory();
void setDataDirectory(const std::string& directory);
// The platform's caches folder: a "caches" folder inside the data directory.
std::string cachesDirectory();
// The keychain's item store: --keychain-dir, else a "krel2-keychain" folder beside the default
// data directory (never inside it: the device identifier outlives the game's data, as it
// outlives a reinstall). Created on first use, readable by the user only.
std::string keychainDirectory();
void setKeychainDirectory(const std::string& directory);
// The named pasteboards that products of one maker share: --pasteboard-dir, else a
// "krel2-pasteboards" folder beside the default data directory. Created on first use.
std::string pasteboardDirectory();
void setPasteboardDirectory(const std::string& directory);
// The platform store's account (its products, transactions and receipt key): --store-dir, else
// a "krel2-store" folder beside the default data directory, so that what was bought outlives
// the game's data as a store account does. Created on first use, readable by the user only.
std::string storeDirectory();
void setStoreDirectory(const std::string& directory);
// The folder of the running program.
std::string executableDirectory();
// Read-only assets: --bundle-dir, else the "bundle" folder beside the executable.
std::string bundleDirectory();
void setBundleDirectory(const std::string& directory);

}  // namespace Platform
