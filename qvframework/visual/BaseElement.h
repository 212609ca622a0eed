#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "qvframework/core/QvArray.h"
#include "qvframework/core/QvObject.h"
#include "qvframework/core/Vector.h"
#include "qvframework/gfx/GLState.h"
#include "qvframework/gfx/RenderStateStack.h"

class ActionData;
class QvString;
class Timeline;

// Drives views and transitions: update, then draw.
class BaseElementInterface {
 public:
  virtual ~BaseElementInterface() = default;
  virtual void update(float dt) = 0;
  virtual void draw() = 0;
};

// Hardware key events that travel down the tree.
enum QV_BASE_BUTTON_EVENT : int32_t { QV_BASE_BUTTON_BACK = 0 };

// An axis-aligned rectangle in design units.
struct ElementRect {
  float x = 0, y = 0, width = 0, height = 0;
};

// A node of the scene graph: ordered children, timelines that animate its fields, a position
// measured from an anchor point of the parent, a transform about a pivot, a colour multiplied
// down the tree and a blend mode. An element leaves its parent by markForRemoval; the parent
// removes it in its next update.
class BaseElement : public QvObject, public BaseElementInterface {
 public:
  enum Alignment : int8_t {
    LEFT = 1,
    HCENTER = 2,
    RIGHT = 4,
    TOP = 8,
    VCENTER = 16,
    BOTTOM = 32,
    CENTER = 18,
    CUSTOM = 64,
  };
  static constexpr int8_t kNoParentAnchor = -1;

  enum TouchFlag : uint32_t {
    kTouchable = 1,           // the parent passes touches to the element at all
    kOwnTouchNeedsHit = 4,    // own touch-down handler only on a hit; preDraw keeps worldMatrix
    kHitTestChildren = 8,     // the hit test also succeeds through a child with flag 4
    kHitEverywhere = 16,      // the hit test always succeeds
    kSecondaryTouches = 32,   // own handlers also take touches other than the first
  };
  enum TouchPhase : int32_t { kTouchDown = 0, kTouchUp = 1, kTouchMove = 2, kTouchCancel = 3 };

  using TouchHandler = std::function<bool(float x, float y, int32_t touchIndex)>;
  using KeyHandler = std::function<bool()>;

  // A callback that update runs once its time has passed, and again every interval if repeated.
  struct DeferredCommand {
    bool repeat = false;
    float interval = 0;
    float remaining = 0;
    std::function<void()> callback;
  };

  static BaseElement* create();
  BaseElement* init() override;
  void dealloc() override;

  // Virtual operations, in the engine's slot order.
  virtual void playTimelineRecursively(int32_t index);
  virtual void pauseTimelineRecursively(int32_t index);
  virtual void stopTimelineRecursively(int32_t index);
  virtual void setTimelineLoopTypeRecursively(int32_t index, int32_t loopType);
  // Draw position, transform, colour and blend mode for the element and its children.
  virtual void preDraw();
  // preDraw then postDraw; content-drawing subclasses draw between the two.
  void draw() override;
  // Draws the visible children and undoes what preDraw set.
  virtual void postDraw();
  // Deferred commands, children (removing those marked for removal and passing idle ones by),
  // then timelines.
  void update(float dt) override;
  // Depth-first, pre-order search of the descendants.
  virtual BaseElement* getChildWithName(const QvString* childName) const;
  virtual void onViewShown();
  virtual void onViewHidden();
  // Runs an action code 1-11; false for any other code.
  virtual bool handleAction(ActionData* data);
  // Stores the child at index (growing the list); an index below 0 does nothing.
  virtual void addChildAt(BaseElement* child, int32_t index);
  // The first empty slot, reusing slots left by removals; returns it.
  virtual int32_t addChild(BaseElement* child);
  // Empties the slot; later children keep their indexes.
  virtual void removeChildAt(int32_t index);
  virtual void removeChild(BaseElement* child);
  virtual void removeAllChildren();
  virtual BaseElement* getChild(int32_t index) const {
    if (!children || index < 0 || index > children->lastIndex) return nullptr;
    return children->objectAtIndex(index);
  }
  // Slots up to the last used one, empty ones included.
  virtual int32_t childrenCount() const { return children ? children->count() : 0; }
  virtual QvArray<BaseElement>* getChildren() const { return children; }
  virtual int32_t addTimeline(Timeline* timeline);
  virtual int32_t addTimelineAndPlay(Timeline* timeline);
  virtual void addTimelineAt(Timeline* timeline, int32_t index);
  // Resumes a paused timeline, restarts a playing one, starts a stopped one.
  virtual void playTimeline(int32_t index);
  virtual void removeTimelineAt(int32_t index);
  // Later timelines move down one slot.
  virtual void removeTimeline(Timeline* timeline);
  virtual void removeAllTimelines(bool recursive);
  virtual Timeline* getTimeline(int32_t index) const;
  virtual void pauseTimeline(int32_t index);
  virtual void stopTimelineAt(int32_t index);
  virtual void stopTimeline(Timeline* timeline);
  virtual void playAllTimelines();
  virtual void resumePausedTimelines();
  virtual void pauseAllTimelines();
  virtual void stopAllTimelines();
  virtual bool isTimelinePlaying(int32_t index) const;
  virtual int32_t getTimelineIndex(const Timeline* timeline) const;
  virtual int32_t timelinesCount() const { return timelines ? timelines->count() : 0; }
  virtual QvArray<Timeline>* getTimelines() const { return timelines; }
  virtual int32_t activeTimelinesCount() const { return activeTimelines ? activeTimelines->count() : 0; }
  virtual QvArray<Timeline>* getActiveTimelines() const { return activeTimelines; }
  virtual bool processButtonDown(QV_BASE_BUTTON_EVENT event);
  virtual bool onTouchDown(float touchX, float touchY, int32_t touchIndex);
  virtual bool onTouchUp(float touchX, float touchY, int32_t touchIndex);
  virtual bool onTouchMove(float touchX, float touchY, int32_t touchIndex);
  virtual bool onTouchCancel(float touchX, float touchY, int32_t touchIndex);
  // Visible, touchable and updateable together.
  virtual void setEnabled(bool enabled);
  virtual bool isEnabled() const;
  // Keeps its own copy of the name.
  virtual void setName(const QvString* newName);
  // Grows the size to take in every child's rectangle; the position stays.
  virtual void fitSizeToChildren();
  virtual void setAnchor(int8_t alignment) { setAnchors(alignment, alignment); }
  virtual void setAnchors(int8_t ownAnchor, int8_t parentAnchorFlags) {
    anchor = ownAnchor;
    parentAnchor = parentAnchorFlags;
  }
  virtual void setSize(float w, float h) { width = w, height = h; }
  virtual void setPosition(float newX, float newY) { x = newX, y = newY; }
  virtual void setTranslate(float tx, float ty) { translateX = tx, translateY = ty; }
  virtual void setScale(float sx, float sy) { scaleX = sx, scaleY = sy; }
  virtual void setScale(float scale) { setScale(scale, scale); }
  virtual void setRotationCenter(float cx, float cy) { rotationCenterX = cx, rotationCenterY = cy; }
  virtual void setRotationCenterByAnchor(int32_t alignment);
  virtual Vector getPosition() const { return {x, y}; }
  virtual Vector getScale() const { return {scaleX, scaleY}; }
  // Scales to the given size; with alsoSetSize the size becomes it too. Nothing at size 0.
  virtual void scaleToSize(float w, float h, bool alsoSetSize);
  virtual int32_t getTag() const { return tag; }
  virtual void setTag(int32_t newTag) { tag = newTag; }
  // A new autoreleased element with this one's properties (see copyPropertiesTo).
  virtual BaseElement* copy(bool withChildren, bool withTimelines, bool shareActionData);
  // The drawn rectangle, turned with the element's rotation (scale, skew and translate ignored).
  virtual ElementRect getBoundingRect() const;

  // Touch flags.
  bool hasTouchMode(uint32_t mask) const { return (touchFlags & mask) != 0; }
  void setTouchMode(uint32_t mask, bool on);
  // The rectangle as last drawn (through worldMatrix), or a child with flag 4 under flag 8.
  bool isPointInside(float pointX, float pointY) const;
  // Whether the point lies in the rectangle (left, top)-(right, bottom) of draw coordinates
  // mapped through worldMatrix: the own part of the hit test, for widgets with wider zones.
  bool isPointInsideArea(float left, float top, float right, float bottom, float pointX, float pointY) const;
  void setTouchHandler(int32_t phase, TouchHandler handler);
  void setKeyHandler(int32_t event, KeyHandler handler);

  // drawX, drawY from the position, the anchors and the parent's draw rectangle.
  void calculateDrawPosition(bool recurseParents);
  // The parent's draw position (without its ancestors), then this element's.
  void calculateDrawPositionWithParent();
  Vector getSize() const { return {width, height}; }
  // The fields every copy shares, then optionally copies of the children and the timelines.
  void copyPropertiesTo(BaseElement* target, bool withChildren, bool withTimelines, bool shareActionData) const;
  // Runs callback after interval seconds of updates (again every interval when repeat is set).
  void addDeferredCommand(float interval, bool repeat, std::function<void()> callback);
  std::size_t deferredCommandCount() const { return deferredCommands_.size(); }
  // The parent takes the element out in its next update.
  void markForRemoval();
  bool isMarkedForRemoval() const { return markedForRemoval_; }
  // The last update of the element found nothing to do in its whole subtree (no deferred
  // command, no running timeline, no child to remove, only idle children) and nothing has
  // woken it since. An idle element is passed by until a child is added, a timeline is played,
  // a command is deferred or a child is marked for removal anywhere in its subtree.
  bool isIdle() const { return idle_; }
  // Alignment flags named in a text ("LEFT|BOTTOM" is 33; "CUSTOM" anywhere is 64).
  static int8_t parseAlignment(const QvString* text);

  bool visible = true;
  bool updateable = true;
  QvString* name = nullptr;
  float x = 0, y = 0;
  // Absolute top-left corner in design units, recomputed before drawing.
  float drawX = 0, drawY = 0;
  float width = 0, height = 0;
  // Degrees, clockwise on screen.
  float rotation = 0;
  // Offset of the rotation and scale pivot from the element's centre.
  float rotationCenterX = 0, rotationCenterY = 0;
  float scaleX = 1, scaleY = 1;
  // Degrees.
  float skewX = 0, skewY = 0;
  RGBAColor color;
  float translateX = 0, translateY = 0;
  float anchorX = 0, anchorY = 0;
  float parentAnchorX = 0, parentAnchorY = 0;
  int8_t anchor = LEFT | TOP;
  int8_t parentAnchor = kNoParentAnchor;
  bool passTransformationsToChildren = true;
  bool passColorToChildren = true;
  bool passTouchEventsToAllChildren = false;
  bool ignoreParentTimelineCommands = false;
  uint8_t blendMode = 7;
  // The blend factors found at preDraw, put back at postDraw: any pair, not only the modes'.
  GLState::BlendFactors savedBlendFactors;
  bool premultiplyColor = true;
  BaseElement* parent = nullptr;
  QvArray<BaseElement>* children = nullptr;
  QvArray<Timeline>* timelines = nullptr;
  // Played and not yet finished or stopped.
  QvArray<Timeline>* activeTimelines = nullptr;
  // Top of the transform stack at the last preDraw with touch flag 4; zero until then.
  Matrix3x3 worldMatrix{{0, 0, 0, 0, 0, 0, 0, 0, 0}};
  std::map<int32_t, TouchHandler> touchHandlers;
  std::map<int32_t, KeyHandler> keyHandlers;
  uint32_t touchFlags = kTouchable | kHitTestChildren;
  int32_t tag = -1;

 protected:
  // Whether the class's update is the tree's own (deferred commands, children, timelines) and
  // nothing more: only then may the element go idle. A class answers for its exact type, so a
  // subclass that does work of its own each frame keeps being updated unless it says otherwise.
  virtual bool updatesOnlyItsTree() const;
  // For views that draw a child view inside their own transform and colour.
  void popOwnTransform();
  void popOwnColor();

 private:
  bool hasTransform() const;
  Matrix3x3 localTransform() const;
  bool runOwnTouchHandler(int32_t phase, float touchX, float touchY, int32_t touchIndex);
  // Children in reverse order with the event; stops at the first consumer unless every child
  // is to get it. Returns whether any consumed it.
  bool dispatchTouchToChildren(int32_t phase, float touchX, float touchY, int32_t touchIndex);
  bool dispatchLaterPhase(int32_t phase, float touchX, float touchY, int32_t touchIndex);
  void runDeferredCommands(float dt);
  // Whether every child is idle afterwards.
  bool updateChildren(float dt);
  void updateTimelines(float dt);
  // The rest of updateTimelines' pass once the timeline at index has ended.
  void updateTimelinesAfterOneEnded(float dt, int32_t index, int32_t count, Timeline* ended);
  bool updatesOnlyItsTreeOnce();
  // The element and its ancestors are no longer idle: their next updates reach it again.
  void wake();

  // preDraw pushed a transform that postDraw has yet to pop (decided once, so a field changed
  // while drawing cannot unbalance the stack).
  bool transformPushed_ = false;
  bool markedForRemoval_ = false;
  bool idle_ = false;
  // updatesOnlyItsTree, asked once: -1 until then.
  int8_t updatesOnlyItsTree_ = -1;
  std::vector<DeferredCommand> deferredCommands_;
  // Counts every wake, so that an update during which something woke does not end idle.
  static uint32_t wakes_;
};
