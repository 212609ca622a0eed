/*
 * Answers product lookups from a catalogue computed on demand: an index yields a product's id,
 * kind, colour, title and price, and nothing is kept between calls. A lookup splits the id list,
 * finds each id by trying the indexes in turn, and collects items and errors separately before
 * joining them into one XML reply. The picture addresses in that reply carry an id and a size
 * name, the two values picturePng takes to draw the image. Titles, pictures and lookups agree
 * because they derive from the same index.
 */
#include "tools/server/MerchCatalogue.h"

#include <cstdio>
#include <sstream>

#include "tools/bundle/art/Painter.h"
#include "tools/bundle/art/Style.h"
#include "qvframework/core/TextEncoding.h"
#include "tools/server/DrawnPng.h"

namespace {

// The values index kGoodsNames and come from i % 3 in product, so the order and the count must
// match in all three places.
enum Goods { kPlush, kMug, kCap };
const char* const kGoodsNames[] = {"Chompel Plush", "Chompel Mug", "Candy Cap"};
// The names of the art's cycle of colours, which the pictures' grounds take.
const char* const kColourNames[] = {"Red", "Orange", "Gold", "Green", "Blue", "Purple", "Pink", "Cherry"};
// Three goods in eight colours would make 24; at 23 the last index, 22, is the Cherry mug and
// there is no Cherry cap. A count above 24 would read beyond kColourNames.
constexpr int kProducts = 23;
constexpr int kMaxIdsPerLookup = 10;

struct Product {
  std::string id;
  Goods goods;
  int colour;
  std::string title;
  int cents;
};

// The kind changes with each index and the colour with every third. Index 4 gives K2MERCH005: 4 %
// 3 = 1 is a mug, 4 / 3 = 1 is Orange, and 999 + 250 * 4 is 1999 cents.
Product product(int i) {
  char id[16];
  std::snprintf(id, sizeof id, "K2MERCH%03d", i + 1);
  const Goods goods = static_cast<Goods>(i % 3);
  const int colour = i / 3;
  return {id, goods, colour, std::string(kGoodsNames[goods]) + " (" + kColourNames[colour] + ")", 999 + 250 * i};
}

// On a miss out is left as it was. A fresh Product has no set goods, colour or cents, so callers
// must test the result before using them.
bool findProduct(const std::string& id, Product& out) {
  for (int i = 0; i < kProducts; ++i) {
    if (product(i).id == id) {
      out = product(i);
      return true;
    }
  }
  return false;
}

std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream stream(text);
  while (std::getline(stream, part, separator)) parts.push_back(part);
  // std::getline reports no empty part after a final separator, so it is added here: "a," gives
  // "a" and "", and the lookup then lists the empty id as an error. An empty text still gives no
  // parts.
  if (!text.empty() && text.back() == separator) parts.push_back("");
  return parts;
}

// name is the size's letter in picture addresses and the key picturePng compares, element is its
// XML tag, and side is both width and height in pixels.
struct PictureSize {
  const char* name;
  const char* element;
  int side;
};
const PictureSize kSizes[] = {{"S", "SmallImage", 75}, {"M", "MediumImage", 160}, {"L", "LargeImage", 500}};

std::string itemXml(const Product& p, const std::string& base) {
  char price[32];
  // The two-digit padding keeps a leading zero in the cents; 1249 cents gives $12.49.
  std::snprintf(price, sizeof price, "$%d.%02d", p.cents / 100, p.cents % 100);
  std::ostringstream xml;
  // The page address comes percent-encoded with its query, as the real service sends it.
  xml << "<Item><ASIN>" << p.id << "</ASIN><DetailPageURL>" << xmlEscape(base) << "/merch/page/" << p.id
      << "%3FSubscriptionId%3Dkrel2%26linkCode%3Dxm2</DetailPageURL>";
  for (const PictureSize& size : kSizes) {
    xml << "<" << size.element << "><URL>" << xmlEscape(base) << "/merch/images/" << p.id << "_" << size.name
        << ".png</URL><Height Units=\"pixels\">" << size.side << "</Height><Width Units=\"pixels\">" << size.side
        << "</Width></" << size.element << ">";
  }
  xml << "<ItemAttributes><Title>" << xmlEscape(p.title) << "</Title></ItemAttributes>"
      << "<OfferSummary><LowestNewPrice><Amount>" << p.cents << "</Amount><CurrencyCode>USD</CurrencyCode>"
      << "<FormattedPrice>" << price << "</FormattedPrice></LowestNewPrice></OfferSummary></Item>";
  return xml.str();
}

MerchCatalogue::Lookup error(const std::string& code, const std::string& message) {
  return {400, "<ItemLookupErrorResponse><Error><Code>" + code + "</Code><Message>" + xmlEscape(message) +
                   "</Message></Error></ItemLookupErrorResponse>"};
}

using namespace Bundle::Art;

void drawMug(cairo_t* cr, Colour colour) {
  // The handle behind the cup, then the cup with the hero's eyes on it.
  cairo_new_path(cr);
  // The angles are radians, about -92 to 92 degrees, so just the right half of the circle is
  // stroked.
  cairo_arc(cr, 30, 2, 16, -1.6, 1.6);
  cairo_set_line_width(cr, 9);
  setColour(cr, darker(colour, 0.25));
  cairo_stroke(cr);
  roundedRectPath(cr, -34, -32, 62, 72, 10);
  fillOutlined(cr, colour, 3);
  ellipsePath(cr, -3, -32, 31, 7);
  fillOutlined(cr, darker(colour, 0.35), 3);
  eye(cr, -14, 0, 8, 1, 1, 2);
  eye(cr, 8, 0, 8, 1, 1, 2);
}

void drawPicture(cairo_t* cr, const Product& p, int side) {
  Quad square;
  square.width = side;
  square.height = side;
  const Colour colour = cycleColour(p.colour);
  // Whatever fitSquare changes in the drawing state is undone by the restore, so it does not carry
  // over to the figure drawn next.
  cairo_save(cr);
  fitSquare(cr, square);
  setColour(cr, lighter(colour, 0.7));
  cairo_paint(cr);
  cairo_restore(cr);
  centred(cr, square, [&](cairo_t* c) {
    if (p.goods == kPlush) {
      drawStoreHat(c, 1);  // the bare hero
    } else if (p.goods == kMug) {
      drawMug(c, colour);
    } else {
      drawStoreHat(c, 5);  // the cap
    }
  });
}

}  // namespace

namespace MerchCatalogue {

std::vector<std::string> productIds() {
  std::vector<std::string> ids;
  for (int i = 0; i < kProducts; ++i) ids.push_back(product(i).id);
  return ids;
}

Lookup itemLookup(const std::string& operation, const std::string& itemIds, const std::string& base) {
  if (operation != "ItemLookup") return error("AWS.InvalidOperationParameter", "The operation is not ItemLookup.");
  const std::vector<std::string> ids = split(itemIds, ',');
  if (ids.empty()) return error("AWS.MissingParameters", "ItemId is missing.");
  if (ids.size() > kMaxIdsPerLookup) return error("AWS.ParameterOutOfRange", "At most 10 item ids.");
  std::ostringstream xml;
  xml << "<?xml version=\"1.0\"?><ItemLookupResponse><Items><Request><IsValid>True</IsValid>";
  // Items wait in their own stream because errors go inside Request, which must close before the
  // first item. Unknown ids do not fail the lookup: even when none is known the status stays 200.
  std::ostringstream items;
  for (const std::string& id : ids) {
    Product p;
    if (findProduct(id, p)) {
      items << itemXml(p, base);
    } else {
      xml << "<Errors><Error><Code>AWS.InvalidParameterValue</Code><Message>" << xmlEscape(id)
          << " is not a valid value for ItemId.</Message></Error></Errors>";
    }
  }
  xml << "</Request>" << items.str() << "</Items></ItemLookupResponse>";
  return {200, xml.str()};
}

std::string title(const std::string& id) {
  Product p;
  return findProduct(id, p) ? p.title : "";
}

std::string picturePng(const std::string& id, const std::string& size) {
  Product p;
  if (!findProduct(id, p)) return "";
  // The match is exact and case-sensitive, so "s" draws nothing.
  for (const PictureSize& s : kSizes) {
    if (size == s.name) return drawnPng(s.side, s.side, [&](cairo_t* cr) { drawPicture(cr, p, s.side); });
  }
  return "";
}

}  // namespace MerchCatalogue
