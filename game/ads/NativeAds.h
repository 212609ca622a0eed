#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "qvframework/visual/TimelineDelegate.h"

class BaseElement;
struct ExternalImage;

// A source of native banners. The banner element it builds fades in by its timeline 0 and out by
// its timeline 1, whose end (told here) takes the banner away.
class NativeAd : public TimelineDelegate {
 public:
  static constexpr int32_t kFadeIn = 0;
  static constexpr int32_t kFadeOut = 1;

  explicit NativeAd(std::string name) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }

  void timelineFinished(Timeline* timeline) override;
  // The banner of the loaded ad, autoreleased; null without one.
  virtual BaseElement* createElement() = 0;
  virtual void fetch() = 0;
  virtual bool isReady() const = 0;
  virtual void show() = 0;
  virtual void hide() = 0;

 private:
  std::string name_;
};

// The providers of native banners, asked in the order they registered.
class NativeAdsMgr : public NativeAd {
 public:
  static NativeAdsMgr& instance();
  // Not owned; a second provider of the same name is ignored.
  void registerProvider(NativeAd* provider);
  void unregisterAllForTests();

  // The first provider's element wins: anchored to its parent's bottom right corner, moved so
  // that its scale keeps it in that corner.
  BaseElement* createElement() override;
  // The provider that built the last banner, else every provider.
  void fetch() override;
  bool isReady() const override;
  void show() override;
  void hide() override;

 private:
  NativeAdsMgr() : NativeAd("NativeAd") {}
  std::vector<NativeAd*> providers_;
  NativeAd* current_ = nullptr;
};

// A loaded native ad as the banner shows it.
struct NativeAdRecord {
  std::string adId;  // the MD5 hex digest of the title
  std::string title;
  std::string callToAction;
  std::shared_ptr<const ExternalImage> icon;
};

// The title as the banner shows it: the HTML entities &amp; &lt; &gt; &quot; &apos; replaced, each
// until none is left (so an escaped entity ends as its character); a title longer than 50
// characters keeps what comes before the last non-space up to index 50 (49 characters when that
// is index 50 itself) and gets "...".
std::string nativeAdTitle(std::string title);
