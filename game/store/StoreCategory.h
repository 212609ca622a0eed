#pragma once

#include <cstdint>

#include "game/store/StoreElements.h"
#include "qvframework/core/QvArray.h"
#include "qvframework/core/QvObject.h"

class BaseElement;
class ButtonDelegate;
class QvDictionary;
class QvString;
class XMLNode;

// A titled section of a store category: its packs and its customizations, in file order.
class StoreSubcategory : public QvObject {
 public:
  // isHintsCategory: the priced packs count their free units against the smallest one.
  static StoreSubcategory* createWithXMLNode(XMLNode* root, XMLNode* node, QvDictionary* strings, int32_t categoryType,
                                             bool isHintsCategory);
  // The sales category's one section: the running sales' items.
  static StoreSubcategory* createSpecial(XMLNode* root, QvDictionary* strings);
  void dealloc() override;

  QvArray<StoreElement>* getElements() const { return elements; }
  QvArray<StoreCustom>* getCustoms() const { return customs; }
  int32_t getSubtype() const { return subtype; }
  // The sales section drops the items whose sale ended or was bought.
  void removeFinishedSales();
  // The section's title plate with its icon and name; null without name and icon.
  BaseElement* createHeader() const;

  QvString* name = nullptr;  // retained: localised, else the raw name
  int32_t icon = 0;
  int32_t type = 0;
  int32_t subtype = 0;
  QvArray<StoreElement>* elements = nullptr;  // retained
  QvArray<StoreCustom>* customs = nullptr;    // retained

 private:
  void initEmpty();
  // Appends the item of one sku (its running sale linked); false when the sku was skipped.
  StoreAbstractElement* addSku(XMLNode* sku, QvDictionary* strings, StoreSales::Sale* sale);
  // The hints rule: the smallest priced pack is the base of the others.
  static void setHintsBase(QvArray<StoreAbstractElement>* read);
};

// A tab of the store: its name, icon, type (StoreHelper::CategoryType) and sections.
class StoreCategory : public QvObject {
 public:
  static StoreCategory* createWithXMLNode(XMLNode* root, XMLNode* node, QvDictionary* strings);
  // The sales category: one section of the running sales, named by "STORE_CATEGORY_SPECIAL_OFFERS"
  // (else "STORE_CATEGORY_SALE").
  static StoreCategory* createSpecial(XMLNode* root, QvDictionary* strings);
  void dealloc() override;

  QvArray<StoreSubcategory>* getSubcategories() const { return subcategories; }
  // The category's tab on the store's main page, in a container named
  // "CHILD_NAME_CATEGORY_BUTTON_<type>"; null when the tab is not shown (merchandise without a
  // provider, sales without a running sale or the bundle on offer).
  BaseElement* createButton(int32_t buttonId, ButtonDelegate* delegate) const;
  // What the sales tab's badge and the menus' store button count: the running sales, the
  // active special offers and the royal bundle while it is on offer.
  static int32_t countSaleBadge();
  static constexpr const char* kButtonName = "CHILD_NAME_CATEGORY_BUTTON_%1";
  static constexpr const char* kSaleBadgeName = "CHILD_NAME_SALE_BADGE";

  int32_t icon = 0;
  QvString* name = nullptr;  // retained
  int32_t type = 0;
  QvArray<StoreSubcategory>* subcategories = nullptr;  // retained
};
