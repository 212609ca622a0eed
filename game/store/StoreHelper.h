#pragma once

#include <cstdint>

class QvString;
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
using SubCategoryType = int32_t;

// The first element (category > subcategory > element, in document order) whose "action" is
// key; null when none, or for a null root or key.
XMLNode* findElementByAction(XMLNode* root, const QvString* key);
}  // namespace StoreHelper
