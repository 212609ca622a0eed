#pragma once

#include <cstdint>
#include <string>

#include "game/menus/daily/DSFSupport.h"
#include "game/progress/Rewards.h"

class BaseElement;
class Image;
class Texture2D;

// What differs between the daily gift calendar's two looks: the shipped one and the pictures of a
// daily banner pack. The calendar asks for its pieces in drawing order and owns the builder.
class ViewBuilder {
 public:
  virtual ~ViewBuilder() = default;
  // The figure that stands on a day's card in the promotional look; null when there is none.
  virtual BaseElement* createDayDecoration(int32_t /*day*/) { return nullptr; }
  virtual void addBackground(BaseElement* root) = 0;
  virtual void addHeader(BaseElement* layer) = 0;
  virtual void applyBanner(BaseElement* /*root*/) {}
  // The quad whose centre places the claim button.
  virtual int32_t getButtonImage() = 0;
  // A day's card, with its reward, its label and, once collected, its check; the decoration,
  // when given, stands on it. The card reports to the calendar through the two callbacks.
  virtual DSFSupport* createDayCell(int32_t day, int32_t currentDay, const Rewards::Result& reward,
                                    const DSFSupport::AppearedCallback& onAppeared,
                                    const DSFSupport::ClaimedCallback& onClaimed, BaseElement* decoration) = 0;

  bool isPromo = false;
};

class DefaultViewBuilder : public ViewBuilder {
 public:
  static void createDefaultBackground(BaseElement* root);
  static void createDefaultHeader(BaseElement* layer);
  static DSFSupport* createDefaultDayCell(int32_t day, int32_t currentDay, const Rewards::Result& reward,
                                          const DSFSupport::AppearedCallback& onAppeared,
                                          const DSFSupport::ClaimedCallback& onClaimed);

  void addBackground(BaseElement* root) override { createDefaultBackground(root); }
  void addHeader(BaseElement* layer) override { createDefaultHeader(layer); }
  int32_t getButtonImage() override;
  DSFSupport* createDayCell(int32_t day, int32_t currentDay, const Rewards::Result& reward,
                            const DSFSupport::AppearedCallback& onAppeared,
                            const DSFSupport::ClaimedCallback& onClaimed, BaseElement*) override {
    return createDefaultDayCell(day, currentDay, reward, onAppeared, onClaimed);
  }
};

// The look of a daily banner pack: a zip of pictures ("background.jpg", "head.png", "banner.png",
// "day_N.png" and "char_N.png" for days 1..5, "day_selected.png"). Each piece the pack lacks
// falls back to the default one; after the first miss the banner and the button's place are
// the default ones too (each card still tries its own picture).
class PromoViewBuilder : public ViewBuilder {
 public:
  // packPath: the pack's file; url: where its banner leads (may be empty).
  PromoViewBuilder(std::string packPath, std::string url);
  ~PromoViewBuilder() override;

  BaseElement* createDayDecoration(int32_t day) override;
  void addBackground(BaseElement* root) override;
  void addHeader(BaseElement* layer) override;
  void applyBanner(BaseElement* root) override;
  int32_t getButtonImage() override;
  DSFSupport* createDayCell(int32_t day, int32_t currentDay, const Rewards::Result& reward,
                            const DSFSupport::AppearedCallback& onAppeared,
                            const DSFSupport::ClaimedCallback& onClaimed, BaseElement* decoration) override;

  // A texture of the pack's entry at the game's point scale; null when it is missing, empty or
  // does not decode.
  Texture2D* loadPackTexture(const char* entry) const;
  Image* loadPackImage(const char* entry) const;
  Texture2D* loadSelectedDayTexture();
  // The banner's tap: its address opens, the press is logged with the stored day.
  bool onBannerTouched();

  bool fallback() const { return fallback_; }

  static constexpr int32_t kMarkersAtlas = 152;  // customize_markers

 private:
  std::string packPath_;
  std::string url_;
  Texture2D* selectedDayTexture_ = nullptr;  // retained
  bool fallback_ = false;
};
