#pragma once

#include <cstdint>

#include "qvframework/ui/ButtonDelegate.h"
#include "qvframework/visual/BaseElement.h"

class CoinsIndicator;
class EnergyIndicator;
class StatusBar;

// The world map's answer to the status bar's two buttons.
class StatusBarDelegate {
 public:
  virtual ~StatusBarDelegate() = default;
  virtual void onCoinsPressed(StatusBar* bar, CoinsIndicator* coins) = 0;
  virtual void onEnergyPressed(StatusBar* bar, EnergyIndicator* energy) = 0;
};

// The strip across the top of the world map, the Blitz screen, the store screens and the
// challenge modes' result screen: coins on the left, energy on the right, and on the map the
// medal count (in Blitz the Blitz wins) centred between them every frame.
class StatusBar : public BaseElement, public ButtonDelegate {
 public:
  enum Mode : int32_t { kBlitz = 1, kMap = 2, kResult = 3, kStore = 4 };
  static constexpr int32_t kCoinsButton = 0, kEnergyButton = 1;

  static StatusBar* create();
  // Only the map (mode 2) has buttons; the delegate is not retained.
  StatusBar* initWith(int32_t mode, StatusBarDelegate* delegate);
  void update(float dt) override;
  void onButtonPressed(int32_t id) override;

  CoinsIndicator* getCoinsIndicator() const { return coins; }
  EnergyIndicator* getEnergyIndicator() const { return energy; }

  int32_t mode = 0;
  StatusBarDelegate* delegate = nullptr;
  CoinsIndicator* coins = nullptr;
  EnergyIndicator* energy = nullptr;
  BaseElement* middle = nullptr;  // medals (map) or Blitz wins (Blitz), else null

 private:
  void centreMiddle();
};
