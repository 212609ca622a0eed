/*
 * Builds the scrollable world map out of what MapStructure loaded, and draws it. MapElement fills
 * a CustomScrollableContainer with backgrounds, ropes, node elements and the hero; addToLayer()
 * makes each a child of the content and notes it in a draw layer. Drawing runs from
 * MapElement::draw() through the scroller to MapContent, which calls back into drawLayers() for
 * the layer order. The nodes and solo items belong to MapStructure and can outlive this view, so
 * dealloc() has it release their elements.
 */
#include "game/map/MapElement.h"

#include <GLES2/gl2.h>

#include <algorithm>

#include "game/prefs/PreferenceKeys.h"
#include "game/map/CartoonNode.h"
#include "game/map/ChestNode.h"
#include "game/map/GatesNode.h"
#include "game/map/GraphElement.h"
#include "game/map/LevelElement.h"
#include "game/map/LevelNode.h"
#include "game/map/MapBungee.h"
#include "game/map/MapChompel.h"
#include "game/map/MapStructure.h"
#include "game/map/SoloObject.h"
#include "game/resources/GameStrings.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/ResourceLookup.h"
#include "qvframework/gfx/GLPrimitives.h"
#include "qvframework/text/Text.h"
#include "qvframework/visual/FlashAnimation.h"
#include "qvframework/visual/ScreenSizeMgr.h"

namespace {

constexpr int32_t kFirstPackFile = 57;
constexpr int32_t kLastPackFile = 62;
constexpr int32_t kComingSoonFile = 47;
constexpr int32_t kComingSoonText = 210;
constexpr int32_t kBigFont = 106;

// The content of the scroller: draws its children through the scroller's layers.
class MapContent : public BaseElement {
 public:
  static MapContent* create() { return qvAutorelease(static_cast<MapContent*>((new MapContent())->init())); }
  // Takes the place of the usual drawing of children, so a child that was put into no layer does
  // not show.
  void draw() override {
    preDraw();
    if (scroller) scroller->drawLayers();
    popOwnTransform();
    popOwnColor();
  }
  CustomScrollableContainer* scroller = nullptr;  // the owner
};

// Child `child` of an element file in the pose of the start of `timeline`.
BaseElement* packPiece(int32_t file, int32_t child, int32_t timeline) {
  // A file that gives no element tree, or a tree without that child, yields null, and the callers
  // then leave the piece out.
  auto* tree = dynamic_cast<BaseElement*>(getResource(file));
  BaseElement* source = tree ? tree->getChild(child) : nullptr;
  if (!source) return nullptr;
  FlashAnimation* piece = FlashAnimation::create();
  source->copyPropertiesTo(piece, true, true, true);
  piece->showTimelineStart(timeline);
  return piece;
}

}  // namespace

// ---- CustomScrollableContainer ----

CustomScrollableContainer* CustomScrollableContainer::create(float w, float h, BaseElement* content) {
  auto* scroller = new CustomScrollableContainer();
  scroller->initWithWidthHeightContainer(w, h, content);
  return qvAutorelease(scroller);
}

void CustomScrollableContainer::addToLayer(int32_t layer, BaseElement* element, bool keepParentAnchor) {
  if (!element || layer < 0 || layer >= kLayerCount) return;
  // addChild() places an element from its top-left corner, so the anchors are read before it and
  // put back afterwards for the layers that need them.
  const int8_t anchor = element->anchor;
  const int8_t parentAnchor = element->parentAnchor;
  addChild(element);
  if (layer == kBackgrounds1 || layer == kBackgrounds2) element->setAnchors(anchor, parentAnchor);
  if (layer == kTop && keepParentAnchor) element->parentAnchor = parentAnchor;
  // Insertion order is draw order within a layer: what is added later covers what was there
  // before.
  layers_[static_cast<std::size_t>(layer)].push_back(element);
}

bool CustomScrollableContainer::onTouchDown(float touchX, float touchY, int32_t touchIndex) {
  // A second finger never scrolls the map.
  return touchIndex == 0 && ScrollableContainer::onTouchDown(touchX, touchY, touchIndex);
}

void CustomScrollableContainer::drawLayers() {
  // The scroller's draw has hidden what lies outside the window for this frame.
  auto drawVisible = [this](int32_t index) {
    for (BaseElement* element : layer(index)) {
      if (element->visible) element->draw();
    }
  };
  // One of the two passes over a node layer. Two-pass elements are called in both with the flag,
  // level elements through setSelected(); a plain element has nothing for the second pass and is
  // drawn in the first only.
  auto pass = [this](int32_t index, bool second) {
    for (BaseElement* element : layer(index)) {
      if (!element->visible) continue;
      if (auto* level = dynamic_cast<LevelElement*>(element)) {
        level->setSelected(second);
      } else if (auto* twoPass = dynamic_cast<TwoPassDrawing*>(element)) {
        twoPass->drawOnlySelected(second);
      } else if (!second) {
        element->draw();
      }
    }
  };
  beginQuadBatch();
  drawVisible(kBackgrounds1);
  endQuadBatch();
  beginQuadBatch();
  drawVisible(kBackgrounds2);
  endQuadBatch();
  drawVisible(kRopes);
  beginQuadBatch();
  pass(kNodes, false);
  pass(kGates, false);
  pass(kLevels, false);
  endQuadBatch();
  // The second pass runs outside the batch and takes gates before nodes, the other way round from
  // the first, so here a node covers a gate.
  pass(kGates, true);
  pass(kNodes, true);
  pass(kLevels, true);
  drawVisible(kTop);
}

// ---- MapElement ----

MapElement* MapElement::create() { return qvAutorelease((new MapElement())->initMap()); }

MapElement* MapElement::initMap() {
  BaseElement::init();
  const Vector screen = ScreenSizeMgr::instance().extendedSize;
  MapContent* content = MapContent::create();
  content_ = content;
  scroller_ = CustomScrollableContainer::create(screen.x, screen.y, content_);
  content->scroller = scroller_;
  scroller_->setAnchors(LEFT | VCENTER, LEFT | VCENTER);
  scroller_->touchDelay = kTouchDelay;
  addChild(scroller_);
  setAnchors(LEFT | VCENTER, LEFT | VCENTER);
  height = screen.y;
  content_->height = screen.y;

  MapStructure& map = MapStructure::instance();
  width = map.getWidth();
  content_->width = width;
  addBackgrounds();
  addComingSoonSign();
  for (const MapRope& rope : map.getPathPoints()) scroller_->addToLayer(CustomScrollableContainer::kRopes, MapBungee::create(rope));
  // getAllNodes() runs from the document's end to its start, so within a layer an earlier node is
  // drawn over a later one.
  for (GraphNode* node : map.getAllNodes()) {
    const int32_t type = node->getType();
    const int32_t layer = type == GraphNode::kGates   ? CustomScrollableContainer::kGates
                          : type == GraphNode::kLevel ? CustomScrollableContainer::kLevels
                                                      : CustomScrollableContainer::kNodes;
    scroller_->addToLayer(layer, node->getElement());
  }
  for (const auto& solo : map.getSoloObjects()) {
    // An apps item without an offer gets no place on the map, though it stays in the structure's
    // list.
    if (solo->getKind() == SoloObject::kApps && !solo->isAppSpotOffered()) continue;
    const int32_t layer = solo->getKind() == SoloObject::kAds ? CustomScrollableContainer::kTop : CustomScrollableContainer::kNodes;
    scroller_->addToLayer(layer, solo->getElement());
  }
  Preferences* prefs = Preferences::sharedInstance;
  // The hero stands on the saved place, or on the first level when there are no preferences or the
  // map lacks that place. With neither level, hero_ stays null and the view follows nothing.
  LevelNode* place = prefs ? map.getLevelNode(prefs->getInt(PREFS_CHOMPEL_PLACE_PACK), prefs->getInt(PREFS_CHOMPEL_PLACE_LEVEL))
                           : nullptr;
  if (!place) place = map.getLevelNode(0, 0);
  if (place) {
    hero_ = MapChompel::createOn(place);
    hero_->setAnchors(CENTER, CENTER);
    // Added last, so the hero covers the ads and the sign, which share the top layer.
    scroller_->addToLayer(CustomScrollableContainer::kTop, hero_);
  }
  return this;
}

void MapElement::addBackgrounds() {
  for (int32_t set = 0; set < 2; ++set) {
    // The first set is child 1 at timeline 1, the second child 0 at timeline 0.
    const int32_t child = set == 0 ? 1 : 0;
    const int32_t layer = set == 0 ? CustomScrollableContainer::kBackgrounds1 : CustomScrollableContainer::kBackgrounds2;
    // One stretch per pack file, side by side from the left end; each stretch is as wide as its
    // art, so the art decides where one pack's ground gives way to the next.
    float x = 0;
    for (int32_t file = kFirstPackFile; file <= kLastPackFile; ++file) {
      BaseElement* piece = packPiece(file, child, child);
      // A missing piece takes up no width, so the next one closes the gap. With widths of 1000 and
      // 800 the first three stretches start at 0, 1000 and 1800.
      if (!piece) continue;
      addBackgroundPiece(layer, piece, x);
      x += piece->width;
    }
  }
}

void MapElement::addBackgroundPiece(int32_t layer, BaseElement* piece, float x) {
  piece->setAnchors(CENTER, CENTER);
  // A holder half as wide again, so the piece is drawn a quarter width before it shows.
  BaseElement* holder = BaseElement::create();
  holder->setSize(piece->width * 1.5f, piece->height);
  holder->setAnchors(LEFT | VCENTER, LEFT | VCENTER);
  holder->addChild(piece);
  holder->updateable = false;
  holder->setTouchMode(kTouchable, false);
  // The centred piece leaves a quarter of its width free on either side, so the holder starts that
  // much earlier. A piece 1000 wide at x 2000 gets a holder from 1750 to 3250, which puts the art
  // at 2000 to 3000.
  holder->x = x - 0.25f * piece->width;
  scroller_->addToLayer(layer, holder);
}

void MapElement::addComingSoonSign() {
  BaseElement* sign = packPiece(kComingSoonFile, 0, 0);
  if (!sign) return;
  sign->setAnchors(RIGHT | VCENTER, RIGHT | VCENTER);
  sign->setPosition(0, 0);
  // Without the marker child or the string the sign still goes up, only without words.
  if (BaseElement* marker = sign->getChildWithName(U"_text_marker"_qs)) {
    if (QvString* words = gameString(kComingSoonText)) {
      Text* text = Text::createWithFontAlignWidth(kBigFont, words, HCENTER, 300);
      text->setAnchors(CENTER, CENTER);
      marker->addChild(text);
    }
  }
  sign->updateable = false;
  sign->setTouchMode(kTouchable, false);
  // Keeping the parent anchor ties the sign to the right end of the content, however wide the map
  // is.
  scroller_->addToLayer(CustomScrollableContainer::kTop, sign, true);
}

void MapElement::dealloc() {
  // The nodes stay in MapStructure, but their elements were put into this view, so they are let go
  // before the base class takes the view apart.
  MapStructure::instance().releaseAllElements();
  BaseElement::dealloc();
}

float MapElement::scrollForHero(float heroX, float mapWidth) {
  // Centres the hero, then keeps the window on the map. On a map 5000 wide a hero at 1000 gives
  // 680, one at 4900 gives 4360 and one at 100 gives 0. The lower bound is applied last, so a map
  // narrower than the window stays at 0.
  const float x = std::min(heroX - kDesignWidth / 2, mapWidth - kDesignWidth);
  return std::max(x, 0.0f);
}

void MapElement::scrollToHero() {
  if (hero_) scroller_->setScroll(scrollForHero(hero_->x, width), 0);
}

void MapElement::onViewShown() {
  BaseElement::onViewShown();
  scrollToHero();
}

void MapElement::update(float dt) {
  BaseElement::update(dt);
  // Comes after the base update, so that the scroll uses the position reached in this step. While
  // the hero stands still, the player's own scrolling is left alone.
  if (hero_ && hero_->isMoving()) scrollToHero();
}

void MapElement::draw() {
  // Every element on the map starts from a clean stencil.
  glClearStencil(0);
  glClear(GL_STENCIL_BUFFER_BIT);
  BaseElement::draw();
}

// The delegate goes to the level nodes that exist now; nodes created after
// MapStructure::resetInstance() have to be given it again. The same holds for the other setters
// below.
void MapElement::setLevelNodesDelegate(LevelNodeDelegate* delegate) {
  for (GraphNode* node : MapStructure::instance().getAllNodes()) {
    if (auto* level = dynamic_cast<LevelNode*>(node)) level->setDelegate(delegate);
  }
}

void MapElement::setGatesNodesDelegate(GatesNodeDelegate* delegate) {
  for (GraphNode* node : MapStructure::instance().getAllNodes()) {
    if (auto* gate = dynamic_cast<GatesNode*>(node)) gate->setDelegate(delegate);
  }
}

void MapElement::setChestNodesDelegate(ChestNodeDelegate* delegate) {
  for (GraphNode* node : MapStructure::instance().getAllNodes()) {
    if (auto* chest = dynamic_cast<ChestNode*>(node)) chest->setDelegate(delegate);
  }
}

void MapElement::setCartoonNodesDelegate(CartoonNodeDelegate* delegate) {
  for (GraphNode* node : MapStructure::instance().getAllNodes()) {
    if (auto* cartoon = dynamic_cast<CartoonNode*>(node)) cartoon->setDelegate(delegate);
  }
}

void MapElement::setSoloObjectsDelegate(SoloObjectDelegate* delegate) {
  // This includes the apps items that initMap() left off the map.
  for (const auto& solo : MapStructure::instance().getSoloObjects()) solo->setDelegate(delegate);
}
