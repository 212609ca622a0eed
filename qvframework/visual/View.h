#pragma once

#include <cstdint>

#include "qvframework/core/QvArray.h"
#include "qvframework/visual/BaseElement.h"
#include "qvframework/visual/ViewTransition.h"

// A screen: an element that holds other screens as child views, shows at most one of them at a
// time, and switches between itself and them through its transition. While a transition runs,
// update and draw go through it and input is refused.
class View : public BaseElement, public ViewTransitionDelegate {
 public:
  // The application's root view, for widgets that show themselves on the topmost screen; the
  // application installs the look-up at start.
  using RootViewProvider = View* (*)();
  static void setRootViewProvider(RootViewProvider provider);
  static View* rootView();

  static View* create();
  View* init() override;
  void dealloc() override;

  void update(float dt) override;
  void draw() override;
  bool processButtonDown(QV_BASE_BUTTON_EVENT event) override;
  bool onTouchDown(float x, float y, int32_t touchIndex) override;
  bool onTouchUp(float x, float y, int32_t touchIndex) override;
  bool onTouchMove(float x, float y, int32_t touchIndex) override;
  bool onTouchCancel(float x, float y, int32_t touchIndex) override;

  virtual View* initWithParent(View* parent);
  // Asks the parent to show this view; nothing without a parent or when the parent does not
  // hold this view.
  virtual void activate();
  virtual void showChildView(int32_t index);
  virtual void showChildViewObject(View* child);
  virtual void returnFromActiveChildView();
  virtual void returnFromChildView(View* child);
  // Asks the parent to return from this view.
  virtual void deactivate();
  virtual void onActivated() {}
  virtual void onDeactivated() {}
  virtual void onBeforeChildViewShow(int32_t) {}
  virtual void onTransitionStarted(View*, View*) {}
  virtual void onTransitionFinished(View*, View*) {}
  virtual void onChildViewShown(int32_t) {}
  virtual void onChildViewHidden(int32_t) {}
  virtual void setChildViewAt(View* view, int32_t index);
  virtual View* addChildView(View* view);
  virtual void removeChildViewAt(int32_t index);

  void transitionShowedView(View* view) override;
  void transitionHidView(View* view) override;
  void transitionStarted(View* from, View* to) override { onTransitionStarted(from, to); }
  void transitionFinished(View* from, View* to) override { onTransitionFinished(from, to); }

  View* getChildView(int32_t index) const;
  // -1 when the view is not a child view.
  int32_t getChildViewIndex(const View* view) const;
  View* getActiveChildView() const { return activeChildView; }
  void setActiveChildView(View* view) { activeChildView = view; }
  // The active child view, else this view.
  View* getCurrentView() { return activeChildView ? activeChildView : this; }
  // Follows the active child views down to the deepest.
  View* getTopmostView();
  void setParentView(View* parent) { parentView = parent; }
  // Retains the new transition, releases the old one.
  void setTransition(ViewTransitionInterface* newTransition);
  ViewTransitionInterface* getTransition() const { return transition; }
  bool isTransitionInProgress() const { return transition && transition->isInProgress(); }

  bool inUpdate = false;
  bool inDraw = false;
  QvArray<View>* childViews = nullptr;  // retained
  View* activeChildView = nullptr;      // not retained
  View* parentView = nullptr;           // not retained
  ViewTransitionInterface* transition = nullptr;  // retained

 private:
  // The touch goes nowhere during a transition nor, without flag 32, for other fingers.
  bool refusesTouch(int32_t touchIndex) const;
};
