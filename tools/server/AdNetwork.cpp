/*
 * Answers ad requests from an in-memory table of which placements fill, counts the reports that
 * come back, and draws the pictures the answers point to. fill() makes the basic answer, and
 * nativeAd() builds on it, so both obey setFills() and draw ids from one counter. The drawings use
 * no stored state: everything in them follows from the name and the size.
 */
#include "tools/server/AdNetwork.h"

#include "tools/bundle/art/Painter.h"
#include "tools/bundle/art/Style.h"
#include "tools/server/DrawnPng.h"

Json::Value AdNetwork::fill(const std::string& kind, const std::string& id) {
  Json::Value answer(Json::objectValue);
  const auto found = fills_.find(kind + ":" + id);
  // A key that was never set counts as filling. setFills must build its key the same way, or its
  // setting would not be found here.
  const bool fills = found == fills_.end() || found->second;
  answer["fill"] = fills;
  if (!fills) return answer;
  // The number goes up only when an ad is served, so ids differ while the creative's path stays
  // the same: "site-menu-1", then "site-menu-2".
  answer["id"] = kind + "-" + id + "-" + std::to_string(++served_);
  answer["creative"] = "/ads/creative/" + kind + "-" + id + ".png";
  return answer;
}

Json::Value AdNetwork::nativeAd(const std::string& site) {
  struct Fixture {
    const char* title;
    const char* cta;
  };
  static const Fixture kFixtures[] = {
      {"Garden Hop", "Play now"},
      {"Bakers &amp;amp; Builders: a town of cakes", "Install"},
      {"Little Boats &quot;Deluxe&quot;", "Get it"},
  };
  Json::Value answer = fill("native", site);
  if (!answer["fill"].asBool()) return answer;
  // Counts 0, 1, 2, 3 pick titles 0, 1, 2, 0. A refused request has returned above and does not
  // use up a turn.
  const Fixture& fixture = kFixtures[nativeServed_++ % (sizeof kFixtures / sizeof kFixtures[0])];
  answer.removeMember("creative");
  answer["title"] = fixture.title;
  answer["cta"] = fixture.cta;
  answer["icon"] = "/ads/native/icon/native-" + site + ".png";
  answer["image"] = "/ads/creative/native-" + site + ".png";
  return answer;
}

void AdNetwork::report(const std::string& what, const std::string& id) {
  // Indexing creates missing members as null, and null reads as 0, so the first report of an id
  // stores 1.
  Json::Value& count = reports_[what][id];
  count = count.asInt() + 1;
}

Json::Value AdNetwork::reports() const { return reports_; }

void AdNetwork::setFills(const std::string& kind, const std::string& id, bool fills) {
  fills_[kind + ":" + id] = fills;
}

void AdNetwork::reset() {
  fills_.clear();
  served_ = 0;
  nativeServed_ = 0;
  // An empty object rather than null, so reports() still answers {} after a reset.
  reports_ = Json::Value(Json::objectValue);
}

std::string drawNativeIconPng(const std::string& name) { return drawAdCreativePng(name, 128, 128); }

std::string drawAdCreativePng(const std::string& name, int width, int height) {
  using namespace Bundle::Art;
  using namespace Bundle::Art::Palette;
  // One number decides the whole picture: look % 8 the sky, (look / 8) % 6 the candy. A look of 29
  // gives colour 5 and candy 3.
  const uint32_t look = lookOf(name);
  return drawnPng(width, height, [&](cairo_t* cr) {
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, height);
    const Colour top = mix(kSky, cycleColour(static_cast<int>(look % 8)), 0.35);
    cairo_pattern_add_color_stop_rgb(sky, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(sky, 1, 1, 1, 1);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    // The context holds its own reference to the pattern, and this releases ours.
    cairo_pattern_destroy(sky);
    hillsPath(cr, width, height, height * 0.8, height * 0.2, 3, look);
    setColour(cr, kLeaf);
    cairo_fill(cr);
    // The hero on the left, the candy it wants on the right.
    Quad hero;
    hero.image = "chompel";
    hero.index = 46;
    hero.width = height * 0.6;
    hero.height = height * 0.6;
    cairo_save(cr);
    // Places the hero by its centre and its foot: at 320 x 200 it is 120 wide, with its corner at
    // 36, 30.
    cairo_translate(cr, width * 0.3 - hero.width / 2, height * 0.75 - hero.height);
    paintHero(cr, hero);
    cairo_restore(cr);
    cairo_save(cr);
    cairo_translate(cr, width * 0.72, height * 0.45);
    cairo_scale(cr, height * 0.0035, height * 0.0035);
    paintWholeCandy(cr, static_cast<int>((look / 8) % 6));
    cairo_restore(cr);
  });
}
