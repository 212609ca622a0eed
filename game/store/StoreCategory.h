#pragma once

#include <cstdint>

#include "game/store/StoreElements.h"
#include "qvframework/core/QvArray.h"
#include "qvframework/core/QvObject.h"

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

  int32_t icon = 0;
  QvString* name = nullptr;  // retained
  int32_t type = 0;
  QvArray<StoreSubcategory>* subcategories = nullptr;  // retained
};
