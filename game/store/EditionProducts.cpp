/*
 * Holds the two fixed price tables and picks one by edition. The paid table serves twice: as the
 * list the game reads through editionProducts(), and as the source from which paidStoreCatalogue()
 * builds the platform store's records. Editing a paid row therefore changes both the game's
 * defaults and what that catalogue sells.
 */
#include "game/store/EditionProducts.h"

#include <cstdlib>

#include "game/ads/Edition.h"
#include "game/store/ProductIds.h"
#include "qvframework/core/QvString.h"

namespace {

// Titles are empty and counts are 0 in this table, so it holds no pack sizes of its own.
// Everything but the royal bundle can be bought again.
const std::vector<EditionProduct>& freeProducts() {
  // The platform store's account already sells these under its own titles.
  static const std::vector<EditionProduct> products = {
      {"coins1", "$0.99", 0, true, "", true},       {"coins2", "$1.99", 0, true, "", true},
      {"coins3", "$3.99", 0, true, "", true},       {"coins4", "$7.99", 0, true, "", true},
      {"coins5", "$29.99", 0, true, "", true},      {"coins6", "$49.99", 0, true, "", true},
      {"sale1", "$0.99", 0, true, "", true},        {"sale2", "$0.99", 0, true, "", true},
      {"sale3", "$1.99", 0, true, "", true},        {"sale4", "$3.99", 0, true, "", true},
      {"sale5", "$14.99", 0, true, "", true},       {"sale6", "$24.99", 0, true, "", true},
      {"royalbundle", "$2.99", 0, true, "", false},
  };
  // The table is built on the first call and lives until the program ends, so callers may keep the
  // reference.
  return products;
}

// Rows are filled by position, in the order of EditionProduct's fields. Where a pack has a size,
// the count and the number that opens the title must agree: "cr1" has 6 and "6 Candy Rains". Those
// sized packs are exactly the consumable rows; unlimited packs and single items have count 0 and
// are bought once.
const std::vector<EditionProduct>& paidProducts() {
  static const std::vector<EditionProduct> products = {
      {"key", "$5.99", 0, true, "Key to Every Pack", false},
      {"itemsetred", "$9.99", 0, true, "Red Bundle", false},
      {"unlockbox2", "$1.99", 0, true, "Pack Unlock Box", false},
      {"unlockbox3", "$1.99", 0, true, "Pack Unlock Box", false},
      {"unlockbox4", "$1.99", 0, true, "Pack Unlock Box", false},
      {"unlockbox5", "$1.99", 0, true, "Pack Unlock Box", false},
      {"unlockbox6", "$1.99", 0, true, "Pack Unlock Box", false},
      {"unlockbox7", "$1.99", 0, true, "Pack Unlock Box", false},
      {"speciallevels1", "$0.99", 0, true, "Special Levels", false},
      {"speciallevels2", "$0.99", 0, true, "Special Levels", false},
      {"speciallevels3", "$0.99", 0, true, "Special Levels", false},
      {"speciallevels4", "$0.99", 0, true, "Special Levels", false},
      {"speciallevels5", "$0.99", 0, true, "Special Levels", false},
      {"speciallevels6", "$0.99", 0, true, "Special Levels", false},
      {"speciallevels7", "$0.99", 0, true, "Special Levels", false},
      {"cr1", "$1.99", 6, true, "6 Candy Rains", true},
      {"cr2", "$3.99", 12, true, "12 Candy Rains", true},
      {"cr3", "$6.99", 25, true, "25 Candy Rains", true},
      {"cr5", "$24.99", 0, true, "Unlimited Candy Rain", false},
      {"bm1", "$1.99", 20, true, "20 Balloons", true},
      {"bm2", "$3.99", 50, true, "50 Balloons", true},
      {"bm3", "$9.99", 150, true, "150 Balloons", true},
      {"bm5", "$19.99", 0, true, "Unlimited Balloons", false},
      {"hints1", "$1.99", 6, true, "6 Hints", true},
      {"hints2", "$3.99", 12, true, "12 Hints", true},
      {"hints3", "$6.99", 25, true, "25 Hints", true},
      {"hints5", "$24.99", 0, true, "Unlimited Hints", false},
      {"pubundle1", "$3.99", 6, true, "6 of Each Power-up", true},
      {"pubundle2", "$7.99", 12, true, "12 of Each Power-up", true},
      {"pubundle3", "$14.99", 25, true, "25 of Each Power-up", true},
      {"pubundle5", "$49.99", 0, true, "Unlimited Power-ups", false},
      {"itemset2", "$1.99", 0, true, "Item Set", false},
      {"itemset3", "$2.99", 0, true, "Item Set", false},
      {"itemset4", "$4.99", 0, true, "Item Set", false},
      {"itemset5", "$1.99", 0, true, "Item Set", false},
      {"hat2", "$0.99", 0, true, "Hat", false},
      {"hat3", "$1.99", 0, true, "Hat", false},
      {"hat4", "$2.99", 0, true, "Hat", false},
      {"hat5", "$0.99", 0, true, "Hat", false},
      {"candyskin2", "$0.99", 0, true, "Candy Skin", false},
      {"candyskin3", "$0.99", 0, true, "Candy Skin", false},
      {"candyskin4", "$0.99", 0, true, "Candy Skin", false},
      {"candyskin5", "$0.99", 0, true, "Candy Skin", false},
      {"fingertrace2", "$0.99", 0, true, "Finger Trace", false},
      {"fingertrace3", "$0.99", 0, true, "Finger Trace", false},
      {"fingertrace4", "$1.99", 0, true, "Finger Trace", false},
      {"fingertrace5", "$0.99", 0, true, "Finger Trace", false},
      // Owned and worn from the first launch: priced, never asked of the store.
      {"itemset1", "$0.00", 0, false, "", false},
      {"hat1", "$0.00", 0, false, "", false},
      {"candyskin1", "$0.00", 0, false, "", false},
      {"fingertrace1", "$0.00", 0, false, "", false},
  };
  return products;
}

}  // namespace

// The edition is asked on each call, but both tables are constant, so a returned reference stays
// valid either way.
const std::vector<EditionProduct>& editionProducts() { return isPaidBuild() ? paidProducts() : freeProducts(); }

// Reads the paid table directly, without asking which edition is running, and returns a fresh list
// that the caller owns.
std::vector<Platform::Store::Product> paidStoreCatalogue() {
  std::vector<Platform::Store::Product> catalogue;
  for (const EditionProduct& entry : paidProducts()) {
    // Leaves out the four starter items, such as "hat1" at $0.00, which have no store title
    // either.
    if (!entry.requested) continue;
    Platform::Store::Product product;
    // The catalogue carries the full product id made from the short key, the same conversion
    // EnergyHelper uses for "hat4", so ids built from keys match it.
    product.id = makeProductId(QvString::createWithUtf8(entry.key, -1))->toStdString();
    product.title = entry.title;
    // Skips the one-character currency sign before parsing: "$24.99" becomes 24.99. Each price in
    // the table must therefore start with a single-byte sign, and it must be the dollar to agree
    // with the currency fields set below.
    product.price = std::strtod(entry.price + 1, nullptr);
    product.currencyCode = "USD";
    product.currencySymbol = "$";
    product.consumable = entry.consumable;
    catalogue.push_back(std::move(product));
  }
  return catalogue;
}
