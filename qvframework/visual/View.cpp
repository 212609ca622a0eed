/*
 * Keeps a tree of views in which a view shows at most one child at a time. Activating a view asks
 * its parent to show it; the parent starts its transition, and the transition's callbacks change
 * activeChildView and call the shown and hidden hooks. While a transition is in progress it
 * receives the frames and input is held back. Otherwise frames and input go to the active child,
 * or to the view's own elements when there is none.
 */
#include "qvframework/visual/View.h"

#include "qvframework/core/QvString.h"
#include "qvframework/core/RoadTrace.h"
#include "qvframework/visual/ScreenSizeMgr.h"

namespace {

View::RootViewProvider rootViewProvider = nullptr;

// "subview SCREEN PATH": SCREEN is the root's child the shown view hangs under, PATH names each
// view from there down to it (its name, else its index among its parent's child views).
void traceSubview(View* shown) {
  if (!RoadTrace::isOn()) return;
  std::string path;
  View* view = shown;
  // Climbs until view is the root's child, which is reported as an index rather than a path step.
  // Below it, a view named b with an unnamed child at index 2 gives the path b/2; a shown screen
  // gives an empty path.
  while (view->parentView && view->parentView->parentView) {
    const std::string step =
        view->name ? view->name->toStdString() : std::to_string(view->parentView->getChildViewIndex(view));
    path = path.empty() ? step : step + "/" + path;
    view = view->parentView;
  }
  RoadTrace::subview(view->parentView ? view->parentView->getChildViewIndex(view) : -1, path);
}

}  // namespace

// ---- ImmediateTransition ----------------------------------------------------------------

ImmediateTransition* ImmediateTransition::create(ViewTransitionDelegate* delegate) {
  auto* transition = new ImmediateTransition();
  transition->init();
  transition->delegate = delegate;
  return qvAutorelease(transition);
}

// Hiding comes before showing: transitionHidView clears activeChildView, so the other order would
// wipe out the child just made active.
void ImmediateTransition::startTransition(View* from, View* to) {
  if (!delegate) return;
  delegate->transitionStarted(from, to);
  delegate->transitionHidView(from);
  delegate->transitionShowedView(to);
  delegate->transitionFinished(from, to);
}

// ---- View -------------------------------------------------------------------------------

void View::setRootViewProvider(RootViewProvider provider) { rootViewProvider = provider; }

View* View::rootView() { return rootViewProvider ? rootViewProvider() : nullptr; }

View* View::create() { return qvAutorelease((new View())->initWithParent(nullptr)); }

View* View::init() {
  BaseElement::init();
  qvClear(childViews);
  childViews = QvArray<View>::newArray();
  const ScreenSizeMgr& screen = ScreenSizeMgr::instance();
  setSize(screen.designSize.x, screen.designSize.y);
  // The view is the delegate of its own transition, which is how startTransition gets back to
  // transitionHidView and transitionShowedView here.
  setTransition(ImmediateTransition::create(this));
  return this;
}

View* View::initWithParent(View* parent) {
  // Not the virtual init: subclasses whose init starts with initWithParent would recurse.
  View::init();
  // Sets only the link upwards. The parent must also receive the view through addChildView or
  // setChildViewAt, or activate finds no index and does nothing.
  parentView = parent;
  return this;
}

void View::dealloc() {
  qvClear(transition);
  qvClear(childViews);
  BaseElement::dealloc();
}

// ---- Child views ------------------------------------------------------------------------

View* View::getChildView(int32_t index) const {
  if (!childViews || index < 0 || index > childViews->lastIndex) return nullptr;
  return childViews->objectAtIndex(index);
}

int32_t View::getChildViewIndex(const View* view) const {
  if (!view || !childViews) return -1;
  return childViews->indexOfObject(view);
}

void View::setChildViewAt(View* view, int32_t index) {
  if (!childViews || index < 0) return;
  childViews->setObjectAtIndex(view, index);
}

// Does not touch the child's parentView; it hands back the same pointer so that a call can be
// chained.
View* View::addChildView(View* view) {
  if (childViews) childViews->addObject(view);
  return view;
}

void View::removeChildViewAt(int32_t index) {
  if (!getChildView(index)) return;
  // Cleared before the array lets go of the view, so activeChildView is not left pointing at a
  // removed child. No transition runs and no hidden or deactivated hook is called.
  if (activeChildView == getChildView(index)) activeChildView = nullptr;
  childViews->unsetObjectAtIndex(index);
}

View* View::getTopmostView() {
  View* view = this;
  while (view->activeChildView) view = view->activeChildView;
  return view;
}

void View::setTransition(ViewTransitionInterface* newTransition) { qvAssign(transition, newTransition); }

// ---- Switching --------------------------------------------------------------------------

void View::activate() {
  if (!parentView) return;
  const int32_t index = parentView->getChildViewIndex(this);
  if (index >= 0) parentView->showChildView(index);
}

void View::deactivate() {
  if (parentView) parentView->returnFromChildView(this);
}

void View::showChildView(int32_t index) {
  // Called before the lookup, so the hook can still put a child at this index. It also runs for an
  // index that turns out to have no child.
  onBeforeChildViewShow(index);
  View* to = getChildView(index);
  if (!to || !transition) return;
  transition->startTransition(activeChildView ? activeChildView : this, to);
}

// A view that is not a child gives index -1: the hook before showing still gets it, but no
// transition starts.
void View::showChildViewObject(View* child) { showChildView(getChildViewIndex(child)); }

void View::returnFromActiveChildView() { returnFromChildView(activeChildView); }

// Going back is a transition from the child to this view. Since this view is not among its own
// children, transitionShowedView gets index -1 for it and leaves no child active.
void View::returnFromChildView(View* child) {
  if (transition) transition->startTransition(child, this);
}

void View::transitionShowedView(View* view) {
  const int32_t index = getChildViewIndex(view);
  if (index < 0) {
    activeChildView = nullptr;
    return;
  }
  activeChildView = view;
  view->onActivated();
  // The parent counts as hidden once a child covers it. In a switch between siblings it is
  // therefore told it is shown, by transitionHidView, and then hidden again here.
  onViewHidden();
  view->onViewShown();
  onChildViewShown(index);
  // The root's own children are its screens, traced as screen changes.
  if (parentView) traceSubview(view);
}

void View::transitionHidView(View* view) {
  const int32_t index = getChildViewIndex(view);
  // Also the normal case when the first child opens: the transition then starts from this view
  // itself, and there is no child to hide.
  if (index < 0) return;
  activeChildView = nullptr;
  view->onViewHidden();
  onViewShown();
  view->onDeactivated();
  onChildViewHidden(index);
}

// ---- Frame ------------------------------------------------------------------------------

void View::update(float dt) {
  // The transition may end this view's last reference while it runs.
  QvRef<View> keepAlive(this);
  // A transition may call back into this view's update while it runs. The flag sends that nested
  // call to the view's own elements instead of into the transition again.
  if (inUpdate) {
    BaseElement::update(dt);
  } else if (isTransitionInProgress()) {
    // Held for the call because the update may lead to setTransition, which replaces the member.
    QvRef<ViewTransitionInterface> running(transition);
    inUpdate = true;
    transition->update(dt);
  } else if (activeChildView) {
    QvRef<View> child(activeChildView);
    activeChildView->update(dt);
  } else {
    BaseElement::update(dt);
  }
  inUpdate = false;
}

void View::draw() {
  if (inDraw) {
    BaseElement::draw();
  } else if (isTransitionInProgress()) {
    inDraw = true;
    transition->draw();
  } else if (activeChildView) {
    // The child is drawn between preDraw and the two pops, so it takes on this view's transform
    // and colour; the view's own draw is not called.
    preDraw();
    activeChildView->draw();
    popOwnTransform();
    popOwnColor();
  } else {
    BaseElement::draw();
  }
  inDraw = false;
}

// ---- Input ------------------------------------------------------------------------------
// A handler may take the active child out of this view (its last reference) while the child is
// still dispatching: the temporary reference holds it to the end of the call.

bool View::processButtonDown(QV_BASE_BUTTON_EVENT event) {
  // Reports the button as handled, so a press during a transition is swallowed. Touches in the
  // same state return false instead.
  if (isTransitionInProgress()) return true;
  if (activeChildView) return QvRef<View>(activeChildView)->processButtonDown(event);
  return BaseElement::processButtonDown(event);
}

// Touch 0 needs no mode; further fingers need kSecondaryTouches. The test is repeated by each view
// a touch is passed down to, so one view without the mode stops a second finger for everything
// beneath it.
bool View::refusesTouch(int32_t touchIndex) const {
  return isTransitionInProgress() || (touchIndex != 0 && !hasTouchMode(kSecondaryTouches));
}

bool View::onTouchDown(float x, float y, int32_t touchIndex) {
  if (refusesTouch(touchIndex)) return false;
  if (activeChildView) return QvRef<View>(activeChildView)->onTouchDown(x, y, touchIndex);
  return BaseElement::onTouchDown(x, y, touchIndex);
}

bool View::onTouchUp(float x, float y, int32_t touchIndex) {
  if (refusesTouch(touchIndex)) return false;
  if (activeChildView) return QvRef<View>(activeChildView)->onTouchUp(x, y, touchIndex);
  return BaseElement::onTouchUp(x, y, touchIndex);
}

bool View::onTouchMove(float x, float y, int32_t touchIndex) {
  if (refusesTouch(touchIndex)) return false;
  if (activeChildView) return QvRef<View>(activeChildView)->onTouchMove(x, y, touchIndex);
  return BaseElement::onTouchMove(x, y, touchIndex);
}

// Cancel passes the same test as the other touch calls, so during a transition it does not reach
// the active child either.
bool View::onTouchCancel(float x, float y, int32_t touchIndex) {
  if (refusesTouch(touchIndex)) return false;
  if (activeChildView) return QvRef<View>(activeChildView)->onTouchCancel(x, y, touchIndex);
  return BaseElement::onTouchCancel(x, y, touchIndex);
}
