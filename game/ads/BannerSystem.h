#pragma once

#include <cstdint>
#include <string>
#include <vector>

class BaseBanner;
class XMLNode;

// Banner system types and locations as the feeder's configuration names them ("type" and
// "location" attributes).
enum BannerSystemType : int32_t { kBannerCurtain = 0, kBannerInterstitial = 1, kBannerMoreGames = 2, kBannerDailyGift = 3 };
enum BannerLocation : int32_t {
  kBannerMainMenu = 0,
  kBannerPauseMenu = 1,
  kBannerAfterLoad = 2,
  kBannerBetweenLevels = 3,
  kBannerMapMoreGames = 4,
};
// The configuration's name of a type or location; empty for one outside the table.
std::string bannerTypeName(int32_t type);
std::string bannerLocationName(int32_t location);

// One place in the game where own banners appear: a type and a location. Each configuration the
// manager applies rebuilds the list of banners meant for it.
class BaseBannerSystem {
 public:
  BaseBannerSystem() = default;
  BaseBannerSystem(int32_t systemType, int32_t systemLocation) : type(systemType), location(systemLocation) {}
  virtual ~BaseBannerSystem();
  BaseBannerSystem(const BaseBannerSystem&) = delete;
  BaseBannerSystem& operator=(const BaseBannerSystem&) = delete;

  // The children of root named in bannerNodeNames whose type is this one and whose location
  // list holds this one, in document order; a child that is no banner is skipped.
  virtual void applyConfig(XMLNode* configRoot);
  virtual std::vector<std::string> bannerNodeNames() const { return {"banner"}; }
  virtual bool hasAcceptedBanner() const { return !banners.empty(); }
  const std::vector<BaseBanner*>& getBanners() const { return banners; }

  int32_t type = 0;
  int32_t location = 0;

 protected:
  // Retains the new list and releases the old one.
  void replaceBanners(std::vector<BaseBanner*> replacement);
  std::vector<BaseBanner*> banners;  // retained
};

// The integer text of root's child of that name; false (value untouched) without the child.
bool readIntegerChild(XMLNode* root, const char* name, int32_t& value);

// Own full-screen banners between levels and after loading: chosen by weight, limited per
// session, per counting day (86400 s from its first update) and per banner over its lifetime.
class InterstitialBannerSystem : public BaseBannerSystem {
 public:
  explicit InterstitialBannerSystem(int32_t location) : BaseBannerSystem(kBannerInterstitial, location) {}
  void applyConfig(XMLNode* configRoot) override;
  // Pack and level from 0; the configuration lists them from 1 ("2-7").
  bool canShowAt(int32_t pack, int32_t level) const;
  int32_t getSessions() const { return sessions; }
  // The first choice takes the heaviest banner, later ones draw by weight through the engine's
  // random source; null when limited, when nothing is drawn or its picture is not ready.
  BaseBanner* chooseBanner();
  // Tests: the count shared by every interstitial system of this process back to 0.
  static void resetSessionCountForTests();

  std::vector<std::string> locations;
  int32_t maxPerSession = -1;
  int32_t maxPerDay = -1;
  int32_t sessions = 1;
  int32_t maxLifetime = -1;
  int32_t choices = 0;

 private:
  void updateCounters();
  bool isUnderLimits() const;
};

// The list of the studio's other games: every banner of the place, lightest first (equal weights
// keep the configuration's order).
class MoreGamesBannerSystem : public BaseBannerSystem {
 public:
  explicit MoreGamesBannerSystem(int32_t location) : BaseBannerSystem(kBannerMoreGames, location) {}
  void applyConfig(XMLNode* configRoot) override;
  // Some banner's picture is ready.
  bool hasAcceptedBanner() const override;
  BaseBanner* findBannerById(int32_t id) const;
};
