/*
 * Holds the store's sales, decides which of them count at this moment and tells listeners when
 * that may have changed. A load from the store configuration refills the ordinary and the special
 * list, requests special images missing from the cache, and then notifies. Whether a sale is
 * active is not stored but worked out on each query from its time window, the player's ownership
 * and a bought mark in the preferences. Windows of enableable sales also live in the preferences,
 * so one set earlier is picked up by the next load. Listeners and the delegate are plain pointers,
 * so they must be detached before they go away.
 */
#include "game/store/StoreSales.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "game/resources/Krel2ResourceMgr.h"
#include "game/store/ProductIds.h"
#include "game/store/PurchaseHelper.h"
#include "game/store/StoreHelper.h"
#include "qvframework/core/DeviceInfo.h"
#include "qvframework/core/FileHelpers.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvClock.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/XmlDom.h"
#include "qvframework/resources/CachesPath.h"
#include "qvframework/resources/FileFetcher.h"
#include "qvframework/resources/ResourceRecords.h"
#include "qvframework/ui/TimerElement.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ImageQuads.h"

namespace {

constexpr int32_t kSmallFont = 110;
constexpr int32_t kStoreAtlas = 235;
constexpr int32_t kDay = 86400;

QvString* attribute(XMLNode* node, const char* name) { return node->getAttribute(QvString::createWithUtf8(name, -1)); }

// A present attribute with a value: its number (unparsable text reads 0); else the default.
int64_t int64Attribute(XMLNode* node, const char* name, int64_t absent) {
  QvString* value = attribute(node, name);
  return value && value->length() > 0 ? value->longLongValue() : absent;
}

int32_t intAttribute(XMLNode* node, const char* name, int32_t absent) {
  QvString* value = attribute(node, name);
  return value && value->length() > 0 ? value->intValue() : absent;
}

// The copy is an owned reference, which the dealloc methods below release through qvClear.
QvString* copyOf(QvString* text) { return text ? QvString::newCopy(text) : nullptr; }

Preferences* prefs() { return Preferences::sharedInstance; }

// With "START" and id 3 the key is "HARDCODE_SALE_3_START". Loading and setHardcodedSaleWindow
// both build their keys here, so they address the same entries.
QvString* windowKey(const char* end, int32_t id) {
  return QvString::format((std::string("HARDCODE_SALE_%1_") + end).c_str(), id);
}

int64_t wholeSecondsNow() { return static_cast<int64_t>(std::floor(currentTimeSeconds())); }

RGBAColor opaque(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f}; }

// A centred small-font text fitted to the width of the named child, at most maxScale, added there.
void addFittedText(BaseElement* visual, const char* childName, QvString* string, RGBAColor color, float maxScale) {
  BaseElement* holder = visual->getChildWithName(QvString::createWithUtf8(childName, -1));
  Text* text = holder ? Text::createWithFont(kSmallFont, string) : nullptr;
  // A card without the named child, or a missing font, simply goes without this text.
  if (!text) return;
  text->color = color;
  text->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
  text->fitToWidth(holder->width);
  // Caps the fitted scale: with maxScale 0.8 a fit of 1.4 becomes 0.8, while 0.3 stays 0.3.
  text->setScale(std::min(text->scaleX, maxScale), std::min(text->scaleY, maxScale));
  holder->addChild(text);
}

}  // namespace

// ---- Sale ------------------------------------------------------------------------------------

StoreSales::Sale* StoreSales::Sale::create() {
  Sale* sale = new Sale();
  sale->init();
  // The new reference is handed to the autorelease pool, so whoever wants to keep the sale must
  // retain it.
  return qvAutorelease(sale);
}

void StoreSales::Sale::dealloc() {
  qvClear(percent);
  qvClear(action);
  qvClear(boughtKey);
  QvObject::dealloc();
}

bool StoreSales::Sale::initWithXMLNode(XMLNode* node) {
  QvString* percentText = attribute(node, "percent");
  QvString* actionText = attribute(node, "action");
  // Percent and action are mandatory. On false the loader drops the sale, so the remaining fields
  // need no values.
  if (!percentText || !actionText) return false;
  // Without a price the cost is -1, which addSaleBadge labels "FREE".
  cost = intAttribute(node, "cost", -1);
  // A price below -1 would pay the player for buying.
  if (cost < -1) return false;
  count = intAttribute(node, "count", 0);
  qvClear(percent);
  percent = copyOf(percentText);
  qvClear(action);
  action = copyOf(actionText);
  // Missing times read -1, and a window from -1 to -1 contains no moment, so such a sale does not
  // run.
  timestampStart = int64Attribute(node, "timestampStart", -1);
  timestampFinish = int64Attribute(node, "timestampFinish", -1);
  id = intAttribute(node, "id", 0);
  uniqueId = intAttribute(node, "uniqueId", -1);
  // A sale without a unique id has no window of its own (an enableable one gets its stored window).
  if (!attribute(node, "uniqueId")) timestampStart = timestampFinish = -1;
  qvClear(boughtKey);
  // Unique id 12 gives "SALE_UNIQUE_ID_12_BOUGHT". The key depends on nothing else, so the mark
  // survives a reload of the sales, and sales with equal unique ids share it.
  boughtKey = qvRetain(QvString::format("SALE_UNIQUE_ID_%1_BOUGHT", uniqueId));
  return true;
}

bool StoreSales::Sale::isRunning() const {
  const int64_t now = wholeSecondsNow();
  // The start belongs to the window and the finish does not: from 100 to 200 the sale runs at 100
  // and at 199 but no longer at 200.
  return timestampStart <= now && now < timestampFinish;
}

bool StoreSales::Sale::isApplicable() const {
  if (StoreHelper::getItemType(action) != StoreHelper::kItemOneTime) return true;
  // A one-time item the player already owns makes its sale pointless, so only an amount of zero
  // passes. The sale's action is a short key, while amounts are kept by full id.
  return PurchaseHelper::getAmount(makeProductId(action)) == 0;
}

bool StoreSales::Sale::wasBought() const { return prefs() && boughtKey && prefs()->getBool(boughtKey); }

// The window is tested first, so ownership and preferences are looked up only for a sale that is
// running.
bool StoreSales::Sale::isActive() const { return isRunning() && isApplicable() && !wasBought(); }

void StoreSales::Sale::markBought() {
  // The mark is stored before anyone is told, so a delegate or listener that asks again already
  // finds this sale inactive.
  if (prefs()) prefs()->setBool(true, boughtKey, false);
  StoreSales* sales = StoreSales::instance();
  if (sales->getDelegate()) sales->getDelegate()->onSaleBought(this);
  sales->notifySalesChanged();
}

void StoreSales::Sale::addSaleBadge(BaseElement* visual, TimerElementDelegate* countdownListener) {
  if (!visual) return;
  addFittedText(visual, "_sale_size", percent, opaque(107, 23, 5), 0.8f);
  addFittedText(visual, "_sale", QvString::createWithUtf8(cost == -1 ? "FREE" : "SALE", -1), opaque(208, 115, 22), 0.5f);
  // The countdown appears only on the last day: with exactly 86400 seconds left there is none,
  // with 86399 there is.
  if (TimerElement::secondsLeft(timestampStart, timestampFinish) >= kDay) return;
  TimerElement* countdown = TimerElement::create()->initWithTimeRange(countdownListener, kSmallFont, timestampStart, timestampFinish);
  if (!countdown) return;
  countdown->color = opaque(143, 56, 23);
  countdown->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
  if (BaseElement* mark = visual->getChildWithName(QvString::createWithUtf8("sale_mark", -1))) {
    if (Image* image = Image::createWithResIDQuad(makeImageId(kStoreAtlas, 59))) {
      image->setAnchors(BaseElement::LEFT | BaseElement::TOP, BaseElement::LEFT | BaseElement::TOP);
      // The offset between the two quads in the atlas places the image on the mark as it was drawn
      // there; this relies on the top left anchors set above.
      const Vector offset = getRelativeQuadOffset(makeImageId(kStoreAtlas, 58), makeImageId(kStoreAtlas, 59));
      image->setPosition(offset.x, offset.y);
      mark->addChild(image);
    }
  }
  if (BaseElement* time = visual->getChildWithName(QvString::createWithUtf8("_time", -1))) {
    // The width check avoids a division by zero. Unlike the fitted texts this scale has no upper
    // limit, so a narrow countdown is enlarged to fill its holder.
    if (countdown->width > 0) countdown->setScale(time->width / countdown->width);
    time->addChild(countdown);
  }
}

// ---- SpecialSale -----------------------------------------------------------------------------

StoreSales::SpecialSale* StoreSales::SpecialSale::create() {
  SpecialSale* sale = new SpecialSale();
  sale->init();
  return qvAutorelease(sale);
}

void StoreSales::SpecialSale::dealloc() {
  qvClear(title);
  qvClear(desc);
  qvClear(image);
  // The base releases the fields it shares with ordinary sales, and comes last because it ends the
  // object's life.
  Sale::dealloc();
}

bool StoreSales::SpecialSale::initWithXMLNode(XMLNode* node) {
  // The common fields are read first, and their failure leaves the texts below untouched.
  if (!Sale::initWithXMLNode(node)) return false;
  qvClear(title);
  title = copyOf(attribute(node, "title"));
  qvClear(desc);
  desc = copyOf(attribute(node, "desc"));
  qvClear(image);
  QvString* imageText = attribute(node, "image");
  // After a successful read the image is never null, whereas title and desc may be.
  image = imageText ? copyOf(imageText) : QvString::newCopy(QvString::createWithUtf8("", -1));
  return true;
}

QvString* StoreSales::SpecialSale::getImageFileName() const {
  const ResourceMgr* resources = Krel2ResourceMgr::running();
  // Before a resource manager runs, the 640x960 class is assumed.
  return imageFileNameFor(image, resources ? resources->currentClass : RESOLUTION_640_960);
}

// Puts the size before the extension: "sale.png" in class RESOLUTION_1536_2048 becomes
// "sale_1536x2048.png". The last dot counts, a name without a dot is returned unchanged, and
// classes not listed use "_640x960".
QvString* StoreSales::SpecialSale::imageFileNameFor(const QvString* image, int32_t resolutionClass) {
  if (!image || image->length() == 0) return QvString::createWithUtf8("", -1);
  const char* suffix = resolutionClass == RESOLUTION_320_480     ? "_320x480"
                       : resolutionClass == RESOLUTION_UNUSED_4  ? "_1200x1600"
                       : resolutionClass == RESOLUTION_1536_2048 ? "_1536x2048"
                                                                 : "_640x960";
  const std::string name = image->toStdString();
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) return QvString::createWithStdString(name);
  return QvString::createWithStdString(name.substr(0, dot) + suffix + name.substr(dot));
}

// ---- StoreSales ------------------------------------------------------------------------------

StoreSales* StoreSales::instance() {
  static StoreSales sales;
  return &sales;
}

void StoreSales::reset() {
  sales_->removeAllObjects();
  specials_->removeAllObjects();
  delegate_ = nullptr;
  // The listener is cut before the reference is dropped, so a fetcher still held elsewhere reports
  // to nobody. The store's own listeners stay registered through a reset.
  if (imageFetcher_) imageFetcher_->listener = nullptr;
  qvClear(imageFetcher_);
}

void StoreSales::loadFromStoreXML(XMLNode* root) {
  // Without a configuration the sales already loaded stay in place.
  if (!root) return;
  sales_->removeAllObjects();
  // Enableable sales enter the list before the timed ones, so findRunningSaleFor and findSaleById
  // prefer them when several match.
  if (XMLNode* enableable = root->findChild(QvString::createWithUtf8("enableableSales", -1), true)) {
    for (XMLNode* child : *enableable->children) {
      Sale* sale = Sale::create();
      if (!sale->initWithXMLNode(child)) continue;
      // The stored window replaces whatever the node said. Without preferences both ends are 0, an
      // empty window, and the sale stays off.
      sale->timestampStart = prefs() ? prefs()->getInt64(windowKey("START", sale->id)) : 0;
      sale->timestampFinish = prefs() ? prefs()->getInt64(windowKey("FINISH", sale->id)) : 0;
      sales_->addObject(sale);
    }
  }
  if (XMLNode* timed = root->findChild(QvString::createWithUtf8("sales", -1), true)) {
    for (XMLNode* child : *timed->children) {
      Sale* sale = Sale::create();
      if (sale->initWithXMLNode(child)) sales_->addObject(sale);
    }
  }
  // Specials have a list of their own; the searches by key or id and setHardcodedSaleWindow do not
  // see them.
  specials_->removeAllObjects();
  if (XMLNode* special = root->findChild(QvString::createWithUtf8("special", -1), true)) {
    for (XMLNode* child : *special->children) {
      SpecialSale* sale = SpecialSale::create();
      if (sale->initWithXMLNode(child)) specials_->addObject(sale);
    }
  }
  // Runs after the specials are refilled, because the file names to fetch come from them.
  fetchMissingImages();
  notifySalesChanged();
}

void StoreSales::fetchMissingImages() {
  std::set<std::string> seen;
  QvArray<QvString>* missing = QvArray<QvString>::create();
  for (SpecialSale* special : *specials_) {
    QvString* name = special->getImageFileName();
    // Two specials may share a picture; the set lets its name through once.
    if (name->length() == 0 || !seen.insert(name->toStdString()).second) continue;
    QvString* path = cachesPathForName(name);
    if (!path || fileExists(path)) continue;
    // A file still being fetched is not in the cache yet, so without this check a second load
    // would request it again.
    if (imageFetcher_ && imageFetcher_->isPending(name)) continue;
    missing->addObject(name);
  }
  // Without a content server, or offline, nothing is sent; the next load asks again.
  if (missing->count() == 0 || FileFetcher::contentServer().empty() || !QvNative::isInternetReachable()) return;
  // A fetcher left from an earlier load is reused: the new names join its list and it is resumed,
  // instead of a second one running beside it.
  if (imageFetcher_) {
    for (QvString* name : *missing) imageFetcher_->names->addObject(name);
    imageFetcher_->resume();
    return;
  }
  imageFetcher_ = new FileFetcher();
  imageFetcher_->initWithFiles(missing, 0, QvString::createWithStdString(FileFetcher::contentServer() + kImagePath));
}

// The array is made anew in list order and reflects this moment only; a later call may differ
// because a window opened or closed meanwhile.
QvArray<StoreSales::Sale>* StoreSales::getRunningSales() const {
  QvArray<Sale>* running = QvArray<Sale>::create();
  for (Sale* sale : *sales_) {
    if (sale->isActive()) running->addObject(sale);
  }
  return running;
}

int32_t StoreSales::countRunningSales() const { return getRunningSales()->count(); }

int32_t StoreSales::countActiveSpecials() const {
  int32_t active = 0;
  for (SpecialSale* special : *specials_) active += special->isActive() ? 1 : 0;
  return active;
}

StoreSales::Sale* StoreSales::findRunningSaleFor(const QvString* shortKey) const {
  for (Sale* sale : *sales_) {
    // An inactive match does not end the search, so a later sale of the same product can still be
    // found.
    if (QvString::equal(sale->action, shortKey) && sale->isActive()) return sale;
  }
  return nullptr;
}

StoreSales::Sale* StoreSales::findSaleById(int32_t id) const {
  for (Sale* sale : *sales_) {
    // The window is not considered here, so a sale that is not running is returned too.
    if (sale->id == id) return sale;
  }
  return nullptr;
}

void StoreSales::setHardcodedSaleWindow(int32_t id, int64_t start, int64_t finish) {
  // Zero is the id given to a sale whose node has none, so it cannot address one particular sale.
  if (id == 0) return;
  // The window is stored even when no loaded sale has this id, so it takes effect with the next
  // load.
  if (prefs()) {
    prefs()->setInt64(start, windowKey("START", id), false);
    prefs()->setInt64(finish, windowKey("FINISH", id), true);
  }
  bool matched = false;
  for (Sale* sale : *sales_) {
    // There is no early exit: every loaded sale with this id gets the window, timed ones included.
    if (sale->id != id) continue;
    sale->timestampStart = start;
    sale->timestampFinish = finish;
    matched = true;
  }
  // Listeners hear of it only if a loaded sale changed.
  if (matched) notifySalesChanged();
}

void StoreSales::startSaleNow(int32_t id, int32_t seconds) {
  const double now = currentTimeSeconds();
  // At 1000.6 with 60 seconds the window runs from 1000 to 1060. Both ends come from one reading
  // of the clock, so the length cannot shift between two calls.
  setHardcodedSaleWindow(id, static_cast<int64_t>(std::floor(now)), static_cast<int64_t>(std::floor(now + seconds)));
}

void StoreSales::addListener(StoreSalesListener* listener) {
  // Null and repeated registrations are ignored, so a listener is told once per change and one
  // removal is enough.
  if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) {
    listeners_.push_back(listener);
  }
}

void StoreSales::removeListener(StoreSalesListener* listener) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

void StoreSales::notifySalesChanged() {
  // A listener may leave while it hears the news.
  const std::vector<StoreSalesListener*> listening = listeners_;
  for (StoreSalesListener* listener : listening) {
    // Checked again just before the call, because an earlier callback may have removed this
    // listener and its pointer may no longer be valid.
    if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end()) listener->onSalesChanged();
  }
}
