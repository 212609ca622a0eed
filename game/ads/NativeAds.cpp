/*
 * Keeps a list of banner providers and sends the banner calls to the one that last built an
 * element; it also prepares ad titles for display. An element must have been created before show
 * and hide do anything, because that is what sets the current provider.
 */
#include "game/ads/NativeAds.h"

#include <algorithm>

#include "qvframework/core/TextEncoding.h"
#include "qvframework/visual/BaseElement.h"
#include "qvframework/visual/Timeline.h"

void NativeAd::timelineFinished(Timeline* timeline) {
  // The delegate may hear of the fade-in's end too, so the timeline is compared with the owner's
  // fade-out and the banner stays after anything else.
  BaseElement* banner = timeline ? timeline->owner : nullptr;
  if (banner && banner->getTimeline(kFadeOut) == timeline) banner->markForRemoval();
}

NativeAdsMgr& NativeAdsMgr::instance() {
  static NativeAdsMgr* manager = new NativeAdsMgr();
  return *manager;
}

void NativeAdsMgr::registerProvider(NativeAd* provider) {
  if (!provider) return;
  const bool known = std::any_of(providers_.begin(), providers_.end(),
                                 [provider](const NativeAd* p) { return p->name() == provider->name(); });
  if (!known) providers_.push_back(provider);
}

void NativeAdsMgr::unregisterAllForTests() {
  providers_.clear();
  current_ = nullptr;
}

BaseElement* NativeAdsMgr::createElement() {
  for (NativeAd* provider : providers_) {
    BaseElement* element = provider->createElement();
    if (!element) continue;
    // A banner 200 wide at scale 0.5 is moved by 200 * 0.5 / 2 = 50.
    element->setAnchors(BaseElement::RIGHT | BaseElement::BOTTOM, BaseElement::RIGHT | BaseElement::BOTTOM);
    // Scaled about its centre, it would leave the corner by half of what the scale takes off.
    element->setPosition(element->width * (1 - element->scaleX) / 2, element->height * (1 - element->scaleY) / 2);
    // Set only on success: when no provider has an element, the earlier one stays current.
    current_ = provider;
    return element;
  }
  return nullptr;
}

void NativeAdsMgr::fetch() {
  if (current_) {
    current_->fetch();
    return;
  }
  for (NativeAd* provider : providers_) provider->fetch();
}

bool NativeAdsMgr::isReady() const {
  return std::any_of(providers_.begin(), providers_.end(), [](const NativeAd* p) { return p->isReady(); });
}

void NativeAdsMgr::show() {
  if (current_) current_->show();
}

void NativeAdsMgr::hide() {
  if (current_) current_->hide();
}

std::string nativeAdTitle(std::string title) {
  // The ampersand comes first, so "&amp;lt;" becomes "&lt;" and its own turn then makes it "<".
  // Each replacement shortens the title, so the loops end.
  static const std::pair<const char*, const char*> kEntities[] = {
      {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}};
  for (const auto& [entity, character] : kEntities) {
    // From the start again after each replacement: "&amp;amp;" becomes "&amp;", then "&".
    for (std::size_t at = title.find(entity); at != std::string::npos; at = title.find(entity)) {
      title.replace(at, std::char_traits<char>::length(entity), character);
    }
  }
  // The length is counted in code points, so the cut cannot fall inside a multi-byte UTF-8
  // character.
  std::u32string text = utf8ToUtf32(title);
  constexpr std::size_t kLongest = 50;
  if (text.size() <= kLongest) return title;
  std::size_t end = kLongest;
  while (end > 0 && text[end] == U' ') --end;
  // The index reaches 0 when characters 1 to 50 are all spaces; end - 1 would then wrap round,
  // being unsigned, so 49 characters are kept instead.
  const std::size_t kept = end == 0 ? kLongest - 1 : end - 1;
  return utf32ToUtf8(text.substr(0, kept)) + "...";
}
