#pragma once

#include <cstdint>
#include <map>
#include <string>

class XMLNode;

// The rewards of watched ads and cartoons: per entry ("video_ad", "cartoon_from_map", ...) the
// energy and coins it gives, from the server configuration's "ad_config" section. Until that
// section is read each caller's default serves; once read, what it lacks gives 0.
class AdConfig {
 public:
  struct Reward {
    int32_t energy = 0;
    int32_t money = 0;
  };

  static AdConfig& instance();

  // The section was read, with these entries.
  void load(std::map<std::string, Reward> entries);
  // The first "ad_config" of a server configuration (anywhere under root): its "recovery" entries.
  // False, nothing changed, when root has none.
  bool apply(XMLNode* root);
  // Not read (again).
  void clear();
  bool isLoaded() const { return loaded_; }

  int32_t energyFor(const std::string& entry, int32_t fallback) const;
  int32_t moneyFor(const std::string& entry, int32_t fallback) const;

 private:
  bool loaded_ = false;
  std::map<std::string, Reward> entries_;
};
