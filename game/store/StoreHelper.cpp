/*
 * Translates between the store's short keys, full product ids, icon ids and table cells, and
 * builds small visual parts from them. Full ids are first stripped of the prefix that
 * makeProductId adds, then classified by how the remainder starts, while short keys are classified
 * directly. Icons come from the atlas by arithmetic on the id, or from a preview maker kept in one
 * file-wide pointer that has to be installed beforehand. The lookups do not fail loudly: an
 * unknown input gives an empty text, -1, null or the key itself, and callers must test for that.
 */
#include "game/store/StoreHelper.h"

#include <string>

#include "game/store/ProductIds.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/XmlDom.h"
#include "qvframework/text/Text.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ScreenSizeMgr.h"

namespace StoreHelper {
namespace {

constexpr int32_t kStoreAtlas = 235;

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

std::string textOf(const QvString* text) { return text ? text->toStdString() : std::string(); }

// What follows "<prefix>." of a full product id; empty when the id is not one.
std::string productRest(const QvString* productId) {
  // Taken from makeProductId rather than spelled out, so stripping and building an id cannot drift
  // apart.
  const std::string prefix = makeProductId(QvString::createWithUtf8("", -1))->toStdString();
  const std::string id = textOf(productId);
  // The id must be longer than the prefix, so a bare prefix counts as no product, just like a
  // foreign id or null.
  return id.size() > prefix.size() && startsWith(id, prefix.c_str()) ? id.substr(prefix.size()) : std::string();
}

// Item sets are left out on purpose: isCustomizationId and splitCustomizationId share this list,
// whereas getItemType keeps its own, which includes "itemset".
constexpr const char* kCustomizationKinds[] = {"hat", "candyskin", "fingertrace"};

}  // namespace

const char* getCategoryName(int32_t category) {
  // The order must follow CategoryType, since the number is used directly as the index.
  static const char* const kNames[] = {"coins", "sale", "powerups", "hints", "customization", "main", "merchandise"};
  return category >= 0 && category < 7 ? kNames[category] : "";
}

// Only the start of the key is compared: "hints5" is consumable and "hat3" one-time, while a key
// such as "bm5" or a null one matches nothing and is unknown.
int32_t getItemType(const QvString* shortKey) {
  const std::string key = textOf(shortKey);
  for (const char* prefix : {"coins", "hints", "balloons", "teleports", "bombs"}) {
    if (startsWith(key, prefix)) return kItemConsumable;
  }
  for (const char* prefix : {"hat", "candyskin", "fingertrace", "itemset"}) {
    if (startsWith(key, prefix)) return kItemOneTime;
  }
  return kItemUnknown;
}

// The pack number is dropped, so "coins3" gives "coins".
QvString* getItemKindName(const QvString* shortKey) {
  const std::string key = textOf(shortKey);
  for (const char* kind : {"coins", "hints", "bombs", "balloons", "teleports"}) {
    if (startsWith(key, kind)) return QvString::createWithUtf8(kind, -1);
  }
  return QvString::createWithUtf8("", -1);
}

bool isCustomizationId(const QvString* productId) {
  const std::string rest = productRest(productId);
  for (const char* kind : kCustomizationKinds) {
    if (startsWith(rest, kind)) return true;
  }
  return false;
}

void splitCustomizationId(const QvString* productId, QvString** kind, QvString** rest) {
  const std::string after = productRest(productId);
  for (const char* candidate : kCustomizationKinds) {
    // The first kind that matches ends the search. For "fingertracered" the kind is "fingertrace"
    // and the rest "red"; either output pointer may be null when the caller does not need it.
    if (!startsWith(after, candidate)) continue;
    if (kind) *kind = QvString::createWithUtf8(candidate, -1);
    if (rest) *rest = QvString::createWithStdString(after.substr(std::string(candidate).size()));
    return;
  }
}

bool isBlitzHat(const QvString* productId) {
  const std::string rest = productRest(productId);
  // The whole remainder is compared, not its start, so a longer name beginning with "hat6" would
  // not count.
  return rest == "hat6" || rest == "hat7";
}

int32_t getIconImage(int32_t iconId) {
  static const int32_t kFirstSeven[] = {98, 27, 28, 26, 25, 100, 103};
  static const int32_t kFortySix[] = {131, 130, 129, 128, 125, 132, 126, 127};
  static const int32_t kFiftyFour[] = {99, 112, 43, 44};
  // Ids outside the ranges below keep -1, among them 31 to 45, 58 and 59, which createIcon then
  // looks up as previews. Within a range the quad follows by offset: id 10 gives 37 + 10 - 8 = 39.
  int32_t quad = -1;
  if (iconId >= 1 && iconId <= 7) quad = kFirstSeven[iconId - 1];
  else if (iconId >= 8 && iconId <= 12) quad = 37 + iconId - 8;
  else if (iconId >= 13 && iconId <= 17) quad = 32 + iconId - 13;
  else if (iconId >= 18 && iconId <= 22) quad = 46 + iconId - 18;
  else if (iconId >= 28 && iconId <= 30) quad = 29 + iconId - 28;
  else if (iconId >= 46 && iconId <= 53) quad = kFortySix[iconId - 46];
  else if (iconId >= 54 && iconId <= 57) quad = kFiftyFour[iconId - 54];
  else if (iconId == 60) quad = 104;
  return quad < 0 ? -1 : makeImageId(kStoreAtlas, quad);
}

QvString* localised(QvDictionary* strings, QvString* key) {
  // An entry that is not a text fails the cast and falls back to the key, as a missing entry does.
  QvString* text = strings && key ? dynamic_cast<QvString*>(strings->objectForKey(key)) : nullptr;
  return text ? text : key;
}

namespace {
ItemPreviewMaker previewMaker = nullptr;

// The preview of an icon id: its row, its column and how far it moves left.
struct PreviewIcon {
  // Both ends of the range are inclusive, and the column passed to the maker is the icon id plus
  // columnOffset.
  int32_t first, last, row, columnOffset;
  float left;
};
// The offsets lead to the customization columns: 31 - 27 = 4 is the first hat and 45 - 37 = 8 the
// fifth candy skin, while 58 and 59 reach columns 9 and 10, the sixth and seventh hats.
constexpr PreviewIcon kPreviewIcons[] = {
    {31, 35, 4, -27, 20}, {36, 40, 6, -32, 15}, {41, 45, 5, -37, 0}, {58, 59, 4, -49, 20}};
}  // namespace

void installItemPreviewMaker(ItemPreviewMaker maker) { previewMaker = maker; }

BaseElement* createIcon(int32_t iconId) {
  // The atlas is tried first; only ids without a quad reach the preview table.
  const int32_t image = getIconImage(iconId);
  if (image >= 0) return Image::createWithResIDQuad(image);
  for (const PreviewIcon& icon : kPreviewIcons) {
    if (iconId < icon.first || iconId > icon.last || !previewMaker) continue;
    BaseElement* preview = previewMaker(icon.row, iconId + icon.columnOffset);
    if (preview) preview->x -= icon.left;
    return preview;
  }
  return nullptr;
}

namespace {
// The store's products by row and column: rows 0..3 the power-up packs in columns 0..3, rows
// 4..7 the customizations in columns 4..9.
constexpr int32_t kRows = 8, kCustomRow = 4, kCustomColumn = 4, kColumns = 6;
// The power-up rows name four products, so their last two cells are null and getStoreProduct
// reports them as empty.
constexpr const char* kStoreProducts[kRows][kColumns] = {
    {"cr1", "cr2", "cr3", "cr5"},
    {"bm1", "bm2", "bm3", "bm5"},
    {"hints1", "hints2", "hints3", "hints5"},
    {"pubundle1", "pubundle2", "pubundle3", "pubundle5"},
    {"hat1", "hat2", "hat3", "hat4", "hat5", "hat6"},
    {"candyskin1", "candyskin2", "candyskin3", "candyskin4", "candyskin5", "candyskinred"},
    {"fingertrace1", "fingertrace2", "fingertrace3", "fingertrace4", "fingertrace5", "fingertracered"},
    {"itemset1", "itemset2", "itemset3", "itemset4", "itemset5", "itemsetred1"}};
// The hat beyond the table's columns.
constexpr const char* kLastHat = "hat7";
constexpr int32_t kLastHatColumn = 10;

int32_t firstColumn(int32_t row) { return row < kCustomRow ? 0 : kCustomColumn; }
}  // namespace

QvString* getStoreProduct(int32_t row, int32_t column) {
  if (row < 0 || row >= kRows) return nullptr;
  // Row 5, column 9 gives index 5, "candyskinred". Column 10, which getStoreRowColumn gives for
  // "hat7", is index 6 and yields null.
  const int32_t index = column - firstColumn(row);
  if (index < 0 || index >= kColumns || !kStoreProducts[row][index]) return nullptr;
  return makeProductId(QvString::createWithUtf8(kStoreProducts[row][index], -1));
}

void getStoreRowColumn(const QvString* shortKey, int32_t* row, int32_t* column) {
  *row = *column = -1;
  const std::string key = shortKey ? shortKey->toStdString() : "";
  if (key == kLastHat) {
    *row = kCustomRow;
    *column = kLastHatColumn;
    return;
  }
  // Only the customization rows are searched. They fill all six columns, so the comparison below
  // never meets a null cell; extending the search to the power-up rows would need a null check.
  for (int32_t r = kCustomRow; r < kRows; ++r) {
    for (int32_t index = 0; index < kColumns; ++index) {
      if (key != kStoreProducts[r][index]) continue;
      *row = r;
      *column = firstColumn(r) + index;
      return;
    }
  }
}

BaseElement* createBackground() {
  const ScreenSizeMgr& screen = ScreenSizeMgr::instance();
  BaseElement* background = BaseElement::create();
  background->setSize(screen.extendedSize.x, screen.extendedSize.y);
  background->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
  // Quad 0 is added before quad 11, so the second lies over the first.
  for (int32_t quad : {0, 11}) {
    Image* image = Image::createWithResIDQuad(makeImageId(kStoreAtlas, quad));
    image->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
    // Guards the division below when an image has no size. Each axis is scaled separately, so the
    // picture is stretched to fill rather than kept in proportion.
    if (image->width > 0 && image->height > 0) {
      image->setScale(background->width / image->width, background->height / image->height);
    }
    background->addChild(image);
  }
  return background;
}

XMLNode* findElementByAction(XMLNode* root, const QvString* key) {
  if (root == nullptr || key == nullptr || root->children == nullptr) return nullptr;
  QvString* categoryName = QvString::createWithUtf8("category", -1);
  QvString* actionName = QvString::createWithUtf8("action", -1);
  for (XMLNode* category : *root->children) {
    // Only nodes named "category" are entered, but the names of the two levels below are not
    // checked.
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

RGBAColor rgb(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f}; }

BaseElement* namedChild(BaseElement* parent, const char* name) {
  return parent ? parent->getChildWithName(QvString::createWithUtf8(name, -1)) : nullptr;
}

Text* fittedText(QvString* string, RGBAColor colour, float width, const char* name) {
  constexpr int32_t kSmallFont = 110;
  Text* text = Text::createWithFont(kSmallFont, string);
  if (!text) return nullptr;
  text->color = colour;
  text->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
  text->fitToWidth(width);
  // Fitting may also enlarge: a text 100 wide fitted to 150 would come out at 1.5 and is put back
  // to 1, while one 300 wide stays at 0.5.
  if (text->scaleX > 1) text->setScale(1);
  if (name) text->setName(QvString::createWithUtf8(name, -1));
  return text;
}

}  // namespace StoreHelper
