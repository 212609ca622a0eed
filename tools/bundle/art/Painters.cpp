/*
 * Chooses the painter for an image of the bundle from its base name, and provides the 100-unit
 * drawing space that centred shapes can use. A lookup walks kEntries from the top, tests each
 * pattern with matches and stops at the first hit, so the order of the rows matters where patterns
 * overlap. A painter listed for several images, such as paintPopupArt, compares quad.image again
 * to pick its drawing. A new row for such a painter therefore also needs a branch inside it, or
 * nothing is drawn.
 */
#include <algorithm>
#include <cstring>

#include "tools/bundle/art/Painter.h"
#include "tools/bundle/art/PopupShapes.h"

namespace Bundle::Art {

// Moves the origin to the quad's centre and scales so that the shorter side spans 100 units, from
// -50 to 50. A quad of 200 by 80 gets the scale 0.8 and its origin at (100, 40); a ball of radius
// 40 then comes out 32 wide from its centre, and x runs from -125 to 125. The change stays on cr,
// so a caller that needs the old matrix must save and restore it. Both sides must be above zero,
// because cairo refuses a scale of 0 and puts the context in an error state.
void fitSquare(cairo_t* cr, const Quad& quad) {
  const double side = std::min(quad.width, quad.height);
  // The move has to come before the scale: afterwards its offsets would be scaled too, and the 200
  // by 80 quad would get its origin at (80, 32).
  cairo_translate(cr, quad.width / 2, quad.height / 2);
  cairo_scale(cr, side / 100, side / 100);
}

namespace {

// The asterisk may also stand inside a name, as in back_*_fx; then the text on both sides of it
// must match.
struct Entry {
  const char* name;  // a base name, or a prefix when it ends with '*'
  QuadPainter painter;
};

// Every image of the bundle, by base name: the bundle tool reports any image missing here, which
// it would only draw as a labelled panel.
const Entry kEntries[] = {
    {"candies", paintCandy},
    {"chompel", paintHero},
    {"chompel_result", paintHero},
    {"chompel_menu", paintHero},
    {"chompel_pack", paintHero},
    {"chompel_hats", paintHats},
    {"chompel_butterfly", paintButterfly},
    {"chompel_particles", paintStar},
    {"obj_star", paintStar},
    {"obj_balloon", paintBalloon},
    {"obj_hook", paintHook},
    {"obj_rope", paintRope},
    {"binding_button_pump", paintPump},
    {"teleport", paintTeleport},
    {"fruits", paintFruit},
    {"obj_clover", paintFruit},
    {"water", paintWater},
    {"wood_plank", paintWoodPlank},
    {"bomb", paintBomb},
    {"fireball", paintFireball},
    {"flame", paintFlame},
    {"obj_magnet", paintMagnet},
    {"gremlin_frog_booka", paintCreatures},
    {"helicopter_thrower", paintFlyers},
    {"snail", paintSnail},
    {"hint_firefly", paintFirefly},
    {"hud", paintHud},
    {"power_up", paintHud},
    {"counter", paintCounter},
    {"mission_pause", paintMissionPause},
    {"promo", paintPromoBoard},
    {"numbers", paintDigits},
    {"traces", paintTraces},
    {"traces_glow", paintTraces},
    {"tutor", paintTutorFinger},
    {"vignette", paintVignette},
    {"mission_info", paintMissionInfo},
    {"daily_spin_f2p", paintDailyGift},
    {"daily_spin_f2p_bgr", paintDailyGift},
    {"popup", paintPopupArt},
    {"button_long", paintPopupArt},
    {"button_short", paintPopupArt},
    {"button_square", paintPopupArt},
    {"button_round", paintPopupArt},
    {"processing_assets", paintPopupArt},
    {"character_intro", paintCharacterIntro},
    {"character_intro_grad", paintGradientArt},
    {"gradients", paintGradientArt},
    {"icloud_popup", paintCloudSaveArt},
    {"candy_gift_f2p", paintDailyGift},
    {"customize_markers", paintDailyGift},
    {"popup_more_apps", paintAdArt},
    {"menu_native_ad", paintAdArt},
    {"promobanner", paintAdArt},
    {"gates_unlock", paintPopupExtras},
    {"endgame_popup", paintPopupExtras},
    {"popup_facebook_picture", paintPopupExtras},
    {"blitz_common", paintPopupExtras},
    {"blitz_tiles", paintBlitzTiles},
    {"blitz_avatars", paintBlitzTiles},
    {"store_f2p", paintPopupExtras},
    {"inapp_store", paintStoreOverlayArt},
    {"inapp_store_tabs", paintStoreOverlayArt},
    {"daily_spin", paintDailySpinArt},
    {"result_screen", paintPaidResultArt},
    {"pack_select", paintPackPagesArt},
    {"level_select", paintPackPagesArt},
    {"thanks", paintEconomyArt},
    {"chests_unlock", paintEconomyArt},
    {"map_common", paintPopupArt},
    {"main_assets", paintMenuArt},
    {"button_google", paintMenuArt},
    {"chompel_bgr", paintMenuArt},
    {"general_bgr", paintMenuArt},
    {"coppa_screen", paintAgeGateArt},
    {"coppa_bgr", paintAgeGateArt},
    {"result_screen_ftp_2", paintResultScreenArt},
    {"store_f2p_ribbons", paintResultScreenArt},
    {"fb_leaderboard", paintResultScreenArt},
    {"achievements_menu", paintAchievementsArt},
    {"menu_popup_achiev", paintAchievementsArt},
    {"menu_popup_achiev_icons", paintAchievementsArt},
    {"achievements_bg", paintAchievementsArt},
    {"map_assets", paintMapArt},
    {"map_all_pack_background", paintMapArt},
    {"map_all_packs_assets", paintMapArt},
    {"coming_soon", paintMapArt},
    {"loading", paintLoadingArt},
    {"map_transition", paintLoadingArt},
    {"transition", paintTransition},
    {"loaderbar_full", paintLoadingArt},
    {"loaderbar_empty", paintLoadingArt},
    {"vantorq_logo", paintLoadingArt},
    {"confetti", paintConfetti},
    {"balloon_scene_bgr", paintIntroArt},
    {"balloon_scene", paintIntroArt},
    {"player", paintCartoonsArt},
    {"ftp_player", paintCartoonPlayerArt},
    {"episodeimage_*", paintCartoonsArt},
    {"menu_assets", paintSettingsArt},
    {"back_*_fx", paintBackgroundEffects},
    {"back_*", paintBackground},
    {"decor_*", paintDecor},
    {"texture_*", paintFillTexture},
    {"more_games", paintMoreGamesArt},
    {"promo_popup", paintPromoArt},
    {"promo_final", paintPromoArt},
};

// Without an asterisk the whole name must be equal, case included, so "popup" does not take
// "popup_more_apps". Only the first asterisk is a wildcard, and it may stand for no characters at
// all.
bool matches(const char* pattern, const std::string& name) {
  const char* star = std::strchr(pattern, '*');
  if (!star) return name == pattern;
  const std::size_t head = static_cast<std::size_t>(star - pattern);
  // For a pattern ending in the asterisk this is 0, which makes the last comparison one of two
  // empty strings and leaves a plain prefix test.
  const std::size_t tail = std::strlen(star + 1);
  // The length test must come first: it keeps the subtraction below from wrapping around and stops
  // head and tail from sharing characters. With back_*_fx they are 5 and 3 long, so "back_fx", at
  // 7, is turned down although its start and its end both fit.
  return name.size() >= head + tail && name.compare(0, head, pattern, head) == 0 &&
         name.compare(name.size() - tail, tail, star + 1) == 0;
}

}  // namespace

QuadPainter painterFor(const std::string& baseName) {
  // Exceptions must stand above the wider pattern: "back_3_fx" fits both back_*_fx and back_*, and
  // gets paintBackgroundEffects only because that row comes first.
  for (const Entry& entry : kEntries) {
    if (matches(entry.name, baseName)) return entry.painter;
  }
  // No row fits; the caller has to test for null before calling the result.
  return nullptr;
}

}  // namespace Bundle::Art
