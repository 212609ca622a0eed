#pragma once

#include <json/json.h>

#include <string>

class Preferences;

// Preference values laid over the saved store for a test run (--with-prefs FILE.json), so that
// a run can start "with 1-1 won" or "with one hint in stock" without playing there: a flat JSON
// object, key to number, string or boolean. Items of the store (keys that are full product
// identifiers) go through the store's own setter, so what hangs on them follows; the signed
// progress words are written with their signatures; every other key is written as it is.
class PrefsOverlay {
 public:
  // False with a message naming the file for one that cannot be read, is not a JSON object, or
  // holds a value that is not a number, a string or a boolean.
  bool load(const std::string& path, std::string& error);
  // The same for the file's text; source names it in the message.
  bool parse(const std::string& text, const std::string& source, std::string& error);
  bool empty() const { return values_.empty(); }
  // Writes every value (without saving: the store saves as it always does).
  void applyTo(Preferences& store) const;

 private:
  Json::Value values_{Json::objectValue};
};
