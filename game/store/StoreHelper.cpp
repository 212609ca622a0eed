#include "game/store/StoreHelper.h"

#include "qvframework/core/QvString.h"
#include "qvframework/core/XmlDom.h"

namespace StoreHelper {

XMLNode* findElementByAction(XMLNode* root, const QvString* key) {
  if (root == nullptr || key == nullptr || root->children == nullptr) return nullptr;
  QvString* categoryName = QvString::createWithUtf8("category", -1);
  QvString* actionName = QvString::createWithUtf8("action", -1);
  for (XMLNode* category : *root->children) {
    if (category->name == nullptr || !category->name->isEqualToString(categoryName) || category->children == nullptr) continue;
    for (XMLNode* subcategory : *category->children) {
      if (subcategory->children == nullptr) continue;
      for (XMLNode* element : *subcategory->children) {
        const QvString* action = element->getAttribute(actionName);
        if (action != nullptr && action->isEqualToString(key)) return element;
      }
    }
  }
  return nullptr;
}

}  // namespace StoreHelper
