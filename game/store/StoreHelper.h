#pragma once

#include <cstdint>

#include "qvframework/gfx/RenderStateStack.h"

class BaseElement;
class QvDictionary;
class QvString;
class Text;
class XMLNode;

// Static helpers and constants shared by the store's model, screens and popups.
namespace StoreHelper {
enum CategoryType : int32_t {
  kCategoryCoins = 0,
  kCategorySale = 1,
  kCategoryPowerups = 2,
  kCategoryHints = 3,
  kCategoryCustomization = 4,
  kCategoryMain = 5,
  kCategoryMerchandise = 6,
};
// Selects a subcategory inside a category (its "subtype" in the store configuration).
using SubCategoryType = int32_t;

// "coins", "sale", "powerups", "hints", "customization", "main", "merchandise"; empty for any
// other number.
const char* getCategoryName(int32_t category);

// Where the store was opened from, as its first analytics event names it.
namespace From {
constexpr const char* kGameReplayHint = "game_replay_hint";
constexpr const char* kGameHudShop = "game_hud_shop";
constexpr const char* kGameHudCandyRain = "game_hud_candyrain";
constexpr const char* kGameHudBalloons = "game_hud_balloons";
constexpr const char* kGameHudTeleport = "game_hud_teleport";
constexpr const char* kGameHudBomb = "game_hud_bomb";
constexpr const char* kGameHudHints = "game_hud_hints";
constexpr const char* kGameSalePopup = "game_salepopup";
constexpr const char* kMenuButtonShop = "menu_button_shop";
constexpr const char* kMenuCandyPressed = "menu_candy_pressed";
constexpr const char* kMapSalePopup = "map_salepopup";
constexpr const char* kMapCoinsPressed = "map_coins_pressed";
constexpr const char* kMapEnergyPopupHalf = "map_energypopup_half";
constexpr const char* kMapEnergyPopupFull = "map_energypopup_full";
constexpr const char* kMapButtonShop = "map_button_shop";
constexpr const char* kMapGatesBuyIntent = "map_gates_buy_intent";
constexpr const char* kProgressScreen = "progress_screen";
constexpr const char* kPauseButtonShop = "pause_button_shop";
constexpr const char* kResultButtonHint = "result_button_hint";
constexpr const char* kBlitzReplay = "blitz_replay";
constexpr const char* kMapBlitzHatGift = "map_blitz_hat_gift";
constexpr const char* kBlitzHatGift = "blitz_hat_gift";
constexpr const char* kBlitzEnergy = "blitz_energy";
constexpr const char* kGameEnergy = "game_energy";
}  // namespace From

// The kind of item a short product key names, by its prefix.
enum ItemType : int32_t {
  kItemUnknown = 0,
  kItemConsumable = 1,  // "coins", "hints", "balloons", "teleports", "bombs"
  kItemOneTime = 2,     // "hat", "candyskin", "fingertrace", "itemset"
};
int32_t getItemType(const QvString* shortKey);
// The first of "coins", "hints", "bombs", "balloons", "teleports" that the key starts with, else
// the empty text: the coin-spending reason and analytics item of a pack.
QvString* getItemKindName(const QvString* shortKey);
// A full product id of a hat, candy skin or finger trace (item sets do not count).
bool isCustomizationId(const QvString* productId);
// "hat", "candyskin" or "fingertrace" and what follows it ("3" for the third hat); both left
// as they were for any other id.
void splitCustomizationId(const QvString* productId, QvString** kind, QvString** rest);
// The full id of "hat6" or "hat7", the hats earned in Blitz matches.
bool isBlitzHat(const QvString* productId);
// The image of a store icon id (1..60 of the configuration); -1 for none.
int32_t getIconImage(int32_t iconId);
// An image element of the icon; the live preview of ids 31..45, 58 and 59 (hero with hat, trace,
// candy) when a preview maker is installed; null otherwise.
BaseElement* createIcon(int32_t iconId);
// Builds the live preview of an item by its row (4 hats, 5 candy skins, 6 finger traces) and
// column; null when it has none. The play layer installs it at start-up; null uninstalls.
using ItemPreviewMaker = BaseElement* (*)(int32_t row, int32_t column);
void installItemPreviewMaker(ItemPreviewMaker maker);
// The row and column of a customization product: hats "hat1".."hat7" row 4, columns 4..10;
// candy skins row 5 and finger traces row 6, items 1..5 columns 4..8 and "...red" column 9; item
// sets row 7 likewise with "itemsetred1"; (-1, -1) for any other product (short key).
void getStoreRowColumn(const QvString* shortKey, int32_t* row, int32_t* column);
// The full product id of a store cell: rows 0..3 the power-up packs, columns 0..3; rows 4..7 the
// customizations, columns 4..9; null for an empty cell.
QvString* getStoreProduct(int32_t row, int32_t column);
// The store screens' background: the sky strip stretched over the screen under its light.
BaseElement* createBackground();

// An opaque colour from 0..255 channels.
RGBAColor rgb(int r, int g, int b);
// The child of that name; null for a null parent or no such child.
BaseElement* namedChild(BaseElement* parent, const char* name);
// A small-font text centred in its holder, shrunk to width (never enlarged), named when name is
// given; null when the font is missing.
Text* fittedText(QvString* string, RGBAColor colour, float width, const char* name = nullptr);

// The store configuration's text of key in the player's language, else key itself (null for no key).
QvString* localised(QvDictionary* strings, QvString* key);

// The first element (category > subcategory > element, in document order) whose "action" is
// key; null when none, or for a null root or key.
XMLNode* findElementByAction(XMLNode* root, const QvString* key);
}  // namespace StoreHelper
