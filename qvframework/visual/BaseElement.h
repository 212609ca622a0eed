#pragma once

#include <cstdint>

#include "qvframework/core/QvArray.h"
#include "qvframework/core/QvObject.h"

class QvString;

// Drives views and transitions: update, then draw.
class BaseElementInterface {
 public:
  virtual ~BaseElementInterface() = default;
  virtual void update(float dt) = 0;
  virtual void draw() = 0;
};

// A node of the scene graph. (First cut: the tree, update, draw and touch entry points that
// the application drives; geometry, timelines and the full touch dispatch complete it.)
class BaseElement : public QvObject, public BaseElementInterface {
 public:
  enum Alignment : int8_t { LEFT = 1, HCENTER = 2, RIGHT = 4, TOP = 8, VCENTER = 16, BOTTOM = 32, CENTER = 18, CUSTOM = 64 };
  enum TouchFlag : uint32_t {
    kTouchable = 1,
    kOwnTouchNeedsHit = 4,
    kHitTestChildren = 8,
    kHitEverywhere = 16,
    kSecondaryTouches = 32,
  };

  static BaseElement* create();
  BaseElement* init() override;
  void dealloc() override;

  void update(float dt) override;
  void draw() override;

  virtual void addChildAt(BaseElement* child, int32_t index);
  virtual int32_t addChild(BaseElement* child);
  virtual void removeChild(BaseElement* child);
  virtual int32_t childrenCount() const { return children ? children->count() : 0; }
  virtual BaseElement* getChild(int32_t index) const;

  virtual bool onTouchDown(float x, float y, int32_t touchIndex);
  virtual bool onTouchUp(float x, float y, int32_t touchIndex);
  virtual bool onTouchMove(float x, float y, int32_t touchIndex);
  virtual bool onTouchCancel(float x, float y, int32_t touchIndex);

  // Visible, touchable and updateable together.
  virtual void setEnabled(bool enabled);
  virtual bool isEnabled() const;

  bool visible = true;
  bool updateable = true;
  float x = 0, y = 0;
  float width = 0, height = 0;
  float scaleX = 1, scaleY = 1;
  bool markedForRemoval = false;
  BaseElement* parent = nullptr;
  QvArray<BaseElement>* children = nullptr;
  uint32_t touchFlags = kTouchable | kHitTestChildren;
};
