#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "qvframework/ui/ScrollableContainer.h"
#include "qvframework/visual/BaseElement.h"

class CartoonNodeDelegate;
class ChestNodeDelegate;
class GatesNodeDelegate;
class LevelNodeDelegate;
class MapChompel;
class SoloObjectDelegate;

// The map's scroller: its content is drawn in fixed layers (backgrounds, ropes, nodes, gates,
// levels, the top), the node layers in two passes, and only touch 0 scrolls.
class CustomScrollableContainer : public ScrollableContainer {
 public:
  enum Layer : int32_t {
    kBackgrounds1 = 0,
    kBackgrounds2,
    kRopes,
    kNodes,
    kGates,
    kLevels,
    kTop,
    kLayerCount,
  };

  static CustomScrollableContainer* create(float w, float h, BaseElement* content);
  // Adds the element to the content (placed from its top-left corner) and to the layer.
  // Backgrounds keep their anchors; the top layer keeps its parent anchor when asked.
  void addToLayer(int32_t layer, BaseElement* element, bool keepParentAnchor = false);
  const std::vector<BaseElement*>& layer(int32_t index) const { return layers_[static_cast<std::size_t>(index)]; }
  bool onTouchDown(float touchX, float touchY, int32_t touchIndex) override;
  // The content's children, drawn layer by layer.
  void drawLayers();

 private:
  std::array<std::vector<BaseElement*>, kLayerCount> layers_;  // children of the content
};

// The scrollable world map: the pack backgrounds side by side, the ropes, every node's element,
// the solo items, the coming-soon sign and the hero, which it keeps in view.
class MapElement : public BaseElement {
 public:
  static constexpr float kDesignWidth = 640;
  static constexpr float kTouchDelay = 0.15f;

  static MapElement* create();
  void dealloc() override;
  void update(float dt) override;
  void draw() override;
  void onViewShown() override;

  // The scroll that keeps a hero at heroX in view on a map of that width.
  static float scrollForHero(float heroX, float mapWidth);

  void setLevelNodesDelegate(LevelNodeDelegate* delegate);
  void setGatesNodesDelegate(GatesNodeDelegate* delegate);
  void setChestNodesDelegate(ChestNodeDelegate* delegate);
  void setCartoonNodesDelegate(CartoonNodeDelegate* delegate);
  void setSoloObjectsDelegate(SoloObjectDelegate* delegate);

  CustomScrollableContainer* getScroller() const { return scroller_; }
  MapChompel* getHero() const { return hero_; }
  void scrollToHero();

 private:
  MapElement* initMap();
  // One stretch per pack file, side by side from the left end; the art sets their widths.
  void addBackgrounds();
  void addBackgroundPiece(int32_t layer, BaseElement* piece, float x);
  void addComingSoonSign();

  BaseElement* content_ = nullptr;  // children
  CustomScrollableContainer* scroller_ = nullptr;
  MapChompel* hero_ = nullptr;
};
