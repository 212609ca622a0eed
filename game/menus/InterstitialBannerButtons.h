#pragma once

class BaseBanner;
class Button;

// The two buttons the main menu and the level put on a full-screen own banner: the long button
// with the banner's text in the player's language, and the corner close button.
Button* createInterstitialActionButton(const BaseBanner* banner);
Button* createInterstitialCloseButton();
