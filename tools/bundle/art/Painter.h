#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>

// A drawing of one quad of an atlas. The painter draws into the quad's own pixels: (0, 0) is the
// quad's top-left corner, (width, height) its bottom-right one, and drawing is clipped to it.
namespace Bundle::Art {

struct Quad {
  int index = 0;
  int count = 0;  // quads in the atlas
  double width = 0;
  double height = 0;
  std::string image;  // the image's base name, for families that draw several images
};

using QuadPainter = void (*)(cairo_t* cr, const Quad& quad);

// Makes (-50, -50) .. (50, 50) the largest centred square of the quad, so that a drawing made
// in that square keeps its proportions in any quad.
void fitSquare(cairo_t* cr, const Quad& quad);

// A drawing centred in the quad's square (see fitSquare).
template <typename Draw>
void centred(cairo_t* cr, const Quad& quad, Draw draw) {
  cairo_save(cr);
  fitSquare(cr, quad);
  draw(cr);
  cairo_restore(cr);
}

// The painter of an image by its base name; null for images still drawn as labelled panels.
QuadPainter painterFor(const std::string& baseName);

// Families (one file each).
void paintCandy(cairo_t* cr, const Quad& quad);
// A whole candy of skin 0..5 (classic, marmalade, cane, chocolate, festive, red) in the 100-unit
// square around the origin.
void paintWholeCandy(cairo_t* cr, int skin);
void paintMenuArt(cairo_t* cr, const Quad& quad);
// The age gate's background and its pieces (coppa_bgr, coppa_screen).
void paintAgeGateArt(cairo_t* cr, const Quad& quad);
// A band of bumps hills across the width (w x h), their feet at y and tops up to height above
// it, filled down to the bottom; only the path is made.
void hillsPath(cairo_t* cr, double w, double h, double y, double height, int bumps, uint32_t seed);
// A white, puffy cloud filling the quad.
void paintCloud(cairo_t* cr, const Quad& quad);
// The intro's balloon scene: its scenery ("balloon_scene_bgr"), balloon, basket, spider and title.
void paintIntroArt(cairo_t* cr, const Quad& quad);
// The game's name in round, outlined letters, filling the quad's width.
void paintGameName(cairo_t* cr, const Quad& quad);
void paintHero(cairo_t* cr, const Quad& quad);
void paintHats(cairo_t* cr, const Quad& quad);
// A hat by the store's number in the 100-unit square: 1 is none (the hero bare-headed), 2..7 the
// hats the hero can wear, kStoreRedHat the red set's.
constexpr int kStoreRedHat = 8;
void drawStoreHat(cairo_t* cr, int number);
// The store's pictures of what it sells (coin packs, candy skins, hats, item sets); false for
// another quad.
bool paintStoreIconQuad(cairo_t* cr, const Quad& quad);
// The Blitz lists' rows, buttons and plates (blitz_tiles) and the players' pictures (blitz_avatars).
void paintBlitzTiles(cairo_t* cr, const Quad& quad);
// The quads of blitz_common that the Blitz lists name; false for the others.
bool paintBlitzListQuad(cairo_t* cr, const Quad& quad);
// The reward popup's pieces of blitz_common; false for another quad.
bool paintBlitzRewardQuad(cairo_t* cr, const Quad& quad);
void paintStar(cairo_t* cr, const Quad& quad);
void paintBalloon(cairo_t* cr, const Quad& quad);
void paintHook(cairo_t* cr, const Quad& quad);
void paintRope(cairo_t* cr, const Quad& quad);
void paintPump(cairo_t* cr, const Quad& quad);
void paintTeleport(cairo_t* cr, const Quad& quad);
void paintFruit(cairo_t* cr, const Quad& quad);
void paintWater(cairo_t* cr, const Quad& quad);
void paintWoodPlank(cairo_t* cr, const Quad& quad);
void paintBomb(cairo_t* cr, const Quad& quad);
void paintFireball(cairo_t* cr, const Quad& quad);
void paintFlame(cairo_t* cr, const Quad& quad);
void paintMagnet(cairo_t* cr, const Quad& quad);
void paintCreatures(cairo_t* cr, const Quad& quad);
void paintFlyers(cairo_t* cr, const Quad& quad);
void paintSnail(cairo_t* cr, const Quad& quad);
void paintFirefly(cairo_t* cr, const Quad& quad);
void paintBackground(cairo_t* cr, const Quad& quad);
void paintDecor(cairo_t* cr, const Quad& quad);
// A pile of the junkyard's scrap (kind 0: a crate, a tyre and a gear; 1: tyres; 2: tins) standing
// on the bottom of the 100-unit square around the origin.
void paintJunkPile(cairo_t* cr, int kind);
// Sweets of the candy shop (kind 0: a tall lollipop and a cupcake; 1: two cupcakes; 2: two
// lollipops) standing on the bottom of the 100-unit square around the origin.
void paintSweetsPile(cairo_t* cr, int kind);
void paintFillTexture(cairo_t* cr, const Quad& quad);
void paintBackgroundEffects(cairo_t* cr, const Quad& quad);
void paintHud(cairo_t* cr, const Quad& quad);
// The paid store overlay's atlas (inapp_store) and its chrome (inapp_store_tabs).
// The paid edition's daily spin (daily_spin).
void paintDailySpinArt(cairo_t* cr, const Quad& quad);
// The paid edition's result screen and pause mission board (result_screen).
void paintPaidResultArt(cairo_t* cr, const Quad& quad);
void paintStoreOverlayArt(cairo_t* cr, const Quad& quad);
// The paid edition's pack pages (pack_select) and level grid (level_select).
void paintPackPagesArt(cairo_t* cr, const Quad& quad);
// The challenge counter (149) and the pause screen's mission board (210).
void paintCounter(cairo_t* cr, const Quad& quad);
void paintMissionPause(cairo_t* cr, const Quad& quad);
// The pause column's icons on the round button; false for quads it does not draw.
bool paintPauseIcon(cairo_t* cr, const Quad& quad);
// The circling arrow of a restart or retry, filling the quad.
void paintRestartIcon(cairo_t* cr, const Quad& quad);
void paintDigits(cairo_t* cr, const Quad& quad);
void paintTraces(cairo_t* cr, const Quad& quad);
void paintTutorFinger(cairo_t* cr, const Quad& quad);
void paintVignette(cairo_t* cr, const Quad& quad);
void paintMissionInfo(cairo_t* cr, const Quad& quad);
// The daily gift calendar, its backdrop, its gift pieces and the customizable calendar's markers.
void paintDailyGift(cairo_t* cr, const Quad& quad);
void paintPopupArt(cairo_t* cr, const Quad& quad);
void paintCharacterIntro(cairo_t* cr, const Quad& quad);
// Soft lights and shades without outlines: "gradients" and "character_intro_grad".
void paintGradientArt(cairo_t* cr, const Quad& quad);
// The cloud save's popup ("icloud_popup").
void paintCloudSaveArt(cairo_t* cr, const Quad& quad);
// The more-games popup, the native ad's banner and the promotion banner's picture.
void paintAdArt(cairo_t* cr, const Quad& quad);
// The more-games list's pieces (more_games).
void paintMoreGamesArt(cairo_t* cr, const Quad& quad);
// The promo banner's board, hook and buttons (promo) and the butterfly on its hook.
void paintPromoBoard(cairo_t* cr, const Quad& quad);
void paintButterfly(cairo_t* cr, const Quad& quad);
// The sibling game's announcement popups ("promo_popup", "promo_final").
void paintPromoArt(cairo_t* cr, const Quad& quad);
void paintPopupExtras(cairo_t* cr, const Quad& quad);
void paintEconomyArt(cairo_t* cr, const Quad& quad);
// The store image's quads the economy's popups show; false for the others.
bool paintStoreEconomyQuad(cairo_t* cr, const Quad& quad);
// The store screen's own quads of the store image (backgrounds, bars, cards, tabs, badges); false
// for the others.
bool paintStoreScreenQuad(cairo_t* cr, const Quad& quad);
// A power-up as the level's buttons show it, in the 100-unit square, scaled.
enum class PowerupGlyph { kBalloons, kHint, kTeleport, kBomb };
void drawPowerupGlyph(cairo_t* cr, PowerupGlyph glyph, double scale);
void paintMapArt(cairo_t* cr, const Quad& quad);
// The missions popup's quads of "map_assets" (its row, gauge, badges, marks); false for the others.
bool paintMissionsListQuad(cairo_t* cr, const Quad& quad);
// The ad spot's board, strip, mask and bezel of "map_assets"; false for the others.
bool paintSoloAdsQuad(cairo_t* cr, const Quad& quad);
void paintLoadingArt(cairo_t* cr, const Quad& quad);
void paintConfetti(cairo_t* cr, const Quad& quad);
// The four blades of the screen transition's iris.
void paintTransition(cairo_t* cr, const Quad& quad);
// player and the episodes' pictures ("episodeimage_N").
void paintCartoonsArt(cairo_t* cr, const Quad& quad);
// ftp_player, the cartoon player screen.
void paintCartoonPlayerArt(cairo_t* cr, const Quad& quad);
void paintResultScreenArt(cairo_t* cr, const Quad& quad);
// The achievements' medals, their banner and their screen.
void paintAchievementsArt(cairo_t* cr, const Quad& quad);
void paintSettingsArt(cairo_t* cr, const Quad& quad);
// The settings icons of the short button (quads 2-7).
void paintSettingsIcon(cairo_t* cr, const Quad& quad);

}  // namespace Bundle::Art
