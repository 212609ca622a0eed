#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class Button;
class ButtonDelegate;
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
// An event of the screens' own table: it reaches no analytics service, only the trace.
void logEvent(const char* event, const std::vector<std::pair<std::string, std::string>>& parameters = {});

}  // namespace PaidSelect
