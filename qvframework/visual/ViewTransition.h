#pragma once

#include "qvframework/core/QvObject.h"
#include "qvframework/visual/BaseElement.h"

class View;

// Told by a transition what it hides and shows; the view that owns the transition.
class ViewTransitionDelegate {
 public:
  virtual ~ViewTransitionDelegate() = default;
  virtual void transitionShowedView(View* view) = 0;
  virtual void transitionHidView(View* view) = 0;
  virtual void transitionStarted(View* from, View* to) = 0;
  virtual void transitionFinished(View* from, View* to) = 0;
};

// Switches a view's screen from one view to another, possibly over several frames during which
// it updates and draws the views involved.
class ViewTransitionInterface : public QvObject, public BaseElementInterface {
 public:
  virtual void startTransition(View* from, View* to) = 0;
  virtual bool isInProgress() const = 0;
  void update(float dt) override = 0;
  void draw() override = 0;
};

// The default: hides and shows at once, never in progress.
class ImmediateTransition : public ViewTransitionInterface {
 public:
  static ImmediateTransition* create(ViewTransitionDelegate* delegate);

  void startTransition(View* from, View* to) override;
  bool isInProgress() const override { return false; }
  void update(float) override {}
  void draw() override {}

  ViewTransitionDelegate* delegate = nullptr;
};
