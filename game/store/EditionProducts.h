#pragma once

#include <cstdint>
#include <vector>

#include "platform/PaymentQueue.h"

// The products this edition sells for real money, by short key: the free-to-play edition's coin
// packs, sales and royal bundle, or the paid edition's packs, unlimited packs, customisation
// items, red bundle, unlock boxes, key and special levels. Chosen once by the edition.
struct EditionProduct {
  const char* key;
  const char* price;  // the default price until the store answers
  int32_t count;      // the default pack size until the store's title gives one
  bool requested;     // asked of the store (the first customisation items are priced only)
  // Paid edition: the platform store's own title (its first number is the pack size) and kind.
  const char* title;
  bool consumable;
};

const std::vector<EditionProduct>& editionProducts();
// The paid edition's products as the platform store's account sells them.
std::vector<Platform::Store::Product> paidStoreCatalogue();
