/*
 * Builds the two buttons through the shared UI factory, with id -1 and no delegate, leaving their
 * wiring to the caller.
 */
#include "game/menus/InterstitialBannerButtons.h"

#include "game/ads/Banner.h"
#include "game/play/UIFactory.h"
#include "qvframework/core/QvString.h"
#include "qvframework/ui/AnimatedButtonEx.h"

Button* createInterstitialActionButton(const BaseBanner* banner) {
  // Without a banner the button gets an empty text.
  const QvString* text = QvString::createWithStdString(banner ? banner->getText() : std::string());
  return UIFactory::createAnimatedButton70WithText(text, -1, nullptr);
}

Button* createInterstitialCloseButton() { return UIFactory::createAnimatedButton87(-1, nullptr); }
