#pragma once

#include <cstdint>

class BaseElement;
class QvString;

// The seven hats the hero can wear, as the menu and result heroes dress them: pieces of
// "chompel_hats" put into the hero's "hat_front" and "hat_back" holders.
namespace HeroHats {

constexpr int32_t kImage = 213;  // "chompel_hats"

struct Hat {
  const char* key;  // the product, without its prefix
  int32_t front;    // quads; -1 none
  int32_t back;
};

// The hat of a full product identifier; null for any other product.
const Hat* hatOf(const QvString* productId);
// The hat of a preview's hat number (5 "hat2" … 10 "hat7"; 9 and 10 are the Blitz hats); null
// for any other number.
const Hat* hatOfNumber(int32_t number);
// The first hat, in the order the hero looks, that is owned and active; null for none. Without
// the Blitz hats ("hat6", "hat7") for heroes that never wear them.
const Hat* wornHat(bool withBlitzHats = true);
bool isBlitzHat(const Hat* hat);
// Takes the current pieces off (disabled, marked for removal; *front and *back become null) and
// puts the hat's pieces on (null: none). The holders stop passing their colour to the pieces.
void dress(BaseElement* hero, const Hat* hat, BaseElement** front, BaseElement** back);
// The hat on its own, back piece behind the front one, the size of one hat quad; null for none.
BaseElement* createHatImage(const Hat* hat);

}  // namespace HeroHats
