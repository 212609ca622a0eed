#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class BaseElement;
class Button;
class ButtonDelegate;
class TouchElementDelegate;
class Krel2View;
class QvString;

// What the paid edition's pack pages and level grid share: their atlases, the store they open,
// how a failed purchase is told, their taps and their events.
namespace PaidSelect {

constexpr int32_t kPackAtlas = 203;   // pack_select
constexpr int32_t kGridAtlas = 202;   // level_select
constexpr int32_t kCornersFile = 78;  // pack_select.pb
constexpr int32_t kLockFile = 80;     // pack_lock.pb
constexpr int32_t kUnlockBoxFile = 81;
constexpr int32_t kGridLockFile = 76;  // level_select_lock.pb
constexpr int32_t kHeroFile = 79;      // chompel_pack.pb
constexpr int32_t kBigFont = 106, kSmallFont = 110;
constexpr int32_t kPackCount = 6;
constexpr int32_t kOfflineString = 105;

// A picture of an atlas quad that shrinks to pressedScale while pressed, centred on its place.
Button* createPictureButton(int32_t imageId, int32_t id, ButtonDelegate* delegate, float pressedScale);
// The store overlay on the owner, its shop-event preferences naming the screen ("boxsel",
// "levsel") and the pack; nothing while another overlay is shown.
void openStore(Krel2View* owner, const char* from, int32_t pack);
// The store's alert when the network is there, else the offline message popup; the busy
// overlay goes either way.
void showPurchaseFailure(QvString* message);
// The merchandise offer's tooltip left of the store button (5 points apart, raised by 0.3 of the
// button's height), pinned to the same corner, in a holder the caller shows with the button. It
// shows while the offer wants it; a tap on it reports storeId, as the store button does.
BaseElement* createMerchandiseTooltip(const BaseElement* storeButton, TouchElementDelegate* delegate, int32_t storeId);
// An event of the screens' own table: it reaches no analytics service, only the trace.
void logEvent(const char* event, const std::vector<std::pair<std::string, std::string>>& parameters = {});

}  // namespace PaidSelect
