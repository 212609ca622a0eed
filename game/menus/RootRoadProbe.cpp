/*
 * Answers its questions by walking down from View::rootView() at the moment of the call, and holds
 * no state of its own.
 */
#include "game/menus/RootRoadProbe.h"

#include "qvframework/ui/Popup.h"
#include "qvframework/visual/View.h"

namespace {

bool holdsPopup(const BaseElement* element, const std::string& name) {
  // Returning here skips the whole subtree, so a popup below an element marked for removal does
  // not count as shown.
  if (!element || element->isMarkedForRemoval()) return false;
  const auto* popup = dynamic_cast<const Popup*>(element);
  if (popup && popup->roadName() == name) return true;
  for (int32_t i = 0; i < element->childrenCount(); ++i) {
    if (holdsPopup(element->getChild(i), name)) return true;
  }
  // A screen shows its active child view, which is not among its elements.
  const auto* view = dynamic_cast<const View*>(element);
  return view && holdsPopup(view->activeChildView, name);
}

}  // namespace

RootRoadProbe& RootRoadProbe::instance() {
  static RootRoadProbe probe;
  return probe;
}

int32_t RootRoadProbe::activeScreen() const {
  const View* root = View::rootView();
  // The answer -1 covers both a missing root and a root without an active child.
  return root && root->activeChildView ? root->getChildViewIndex(root->activeChildView) : -1;
}

bool RootRoadProbe::isPopupShown(const std::string& name) const { return holdsPopup(View::rootView(), name); }
