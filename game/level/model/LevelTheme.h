#pragma once

#include <cstdint>

#include "qvframework/core/QvObject.h"
#include "qvframework/visual/PolygonTheme.h"

class BaseElement;
class Image;
class ParticleSystemDelegate;
class ParticlesSystem;
class QvString;
struct Vector;

// The look of a level: its background, the textures and colours of its solid polygons, the
// decoration of its grab points, the dust an impact raises and which animated effects run
// behind and in front of it. Made once per loaded level from the level's "location".
class LevelTheme : public QvObject {
 public:
  enum Id : int32_t {
    kNone = 0,
    kForest = 1,
    kCanyon = 2,
    kJunkyard = 3,
    kCity = 4,
    kVentilation = 5,
    kCandyshop = 6,
    kBakery = 7,
    kBlitz = 8,
  };
  static constexpr int32_t kThemeCount = 8;
  // The play mode of a level started from the world map: it shows its pack's theme.
  static constexpr int32_t kMapPlayMode = 1;

  // The animated scenery kinds; the scene makes the elements.
  enum EffectKind : int32_t {
    kNoEffect = 0,
    kForestEffects,
    kCanyonEffects,
    kJunkyardEffects,
    kCityEffects,
    kVentilationBackgroundEffects,
    kVentilationForegroundEffects,
    kCandyshopEffects,
  };
  struct Effects {
    EffectKind kind = kNoEffect;
    int32_t resource = -1;
    int32_t firstQuad = 0, lastQuad = -1;  // for the kinds drawn over a quad range
    bool startEmitting = false;
    bool noneWithWater = false;
  };

  // Particles of one impact's dust, all at once.
  static constexpr int32_t kImpactBurst = 3;
  // The particle systems of impact dust.
  enum DustKind : int32_t { kNoDust = 0, kForestLeafs, kCanyonDust, kCityRainDrops };
  struct ImpactDust {
    DustKind kind = kNoDust;
    int32_t resource = -1;
    int32_t firstQuad = 0, lastQuad = -1;
  };

  // The theme id of a location name: the named theme, "blitz" always 8; from the map (play
  // mode 1) the current pack's theme (pack index + 1) instead. Unknown names give 0.
  static int32_t idForLocation(const QvString* location, int32_t playMode, int32_t currentPack);
  virtual LevelTheme* initWithName(const QvString* location, int32_t playMode, int32_t currentPack);
  virtual LevelTheme* initWithId(int32_t themeId);

  // The name of a theme id ("forest" ... "blitz"), or null for 0 and unknown ids.
  static const char* nameOf(int32_t themeId);
  static int32_t backgroundResource(int32_t themeId);
  static int32_t fillResource(int32_t themeId);
  static int32_t decorationResource(int32_t themeId);
  static int32_t effectsResource(int32_t themeId);

  // The theme's background, centred and scaled to the extended screen's height; a theme without
  // a picture (id 0) gets a plain fill of the extended screen, never nothing.
  BaseElement* createBackground() const;
  // Fills the polygon record of a theme; id 0 gives the "no theme" record.
  static void initThemeInfo(PolygonTheme& record, int32_t themeId);
  // A centred decoration image for a grab point, scaled by the factor.
  Image* grabDecoration(float scale) const;

  ImpactDust impactDust() const;
  // The theme's dust system for an impact at a point (angle in degrees, strength 0.45 ... 1),
  // or null (id 0).
  virtual ParticlesSystem* createImpactParticles(Vector position, float angle, float strength) const;
  // Dust where something struck a wall (point and normal in the parent's frame): nothing below
  // an impulse of 0.05; otherwise the system turned to the normal, a child of the parent that
  // tells the delegate when it is done, started with 3 particles. The city's rain drops are not
  // started; a full-strength city impact adds a splash instead.
  void spawnImpactParticles(BaseElement* parent, ParticleSystemDelegate* delegate, Vector point, Vector normal,
                            float impulse) const;
  // The strength of an impact's dust: (impulse - 0.05) / 0.1 in 0.45 ... 1; negative (no dust)
  // below an impulse of 0.05.
  static float impactStrength(float impulse);
  // hasWater: junkyard dust and the ventilation foreground stay away from water levels.
  Effects backgroundEffects(bool hasWater) const;
  Effects foregroundEffects(bool hasWater) const;

  int32_t themeId = kNone;
};
