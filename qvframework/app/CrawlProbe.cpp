#include "qvframework/app/CrawlProbe.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <typeinfo>
#include <vector>

#include "qvframework/app/RoadProbe.h"
#include "qvframework/core/QvString.h"
#include "qvframework/text/Text.h"
#include "qvframework/text/TextInk.h"
#include "qvframework/ui/Button.h"
#include "qvframework/ui/Popup.h"
#include "qvframework/ui/ScreenTransitions.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "qvframework/visual/CrawlDeclarations.h"
#include "qvframework/visual/View.h"

// A dump, one fact a line (words separated by spaces; a quoted text last):
//   frame W H                      the design size
//   screen N                       the root's active screen (-1 none)
//   views A/B/C                    the chain of active child views from the root, by index
//   busy                           a screen transition is running (no touch reaches anything), or
//                                  an element that passes by itself plays (a movie)
//   popup NAME modal|plain PARTS   every popup shown, lowest first, with the number of visible
//                                  elements under it that draw (not mere holders or buttons)
//   control X Y W H up|down|busy CLASS ID "NAME" "CAPTION"
//                                  a touchable control on top, in design units as drawn; busy
//                                  while it takes no press (also while its popup scales)
//   swipe X1 Y1 X2 Y2 CLASS "NAME" a swipe an element on top declares (DeclaresSwipes), from and to
//                                  in design units
//   image RESOURCE FRAME           an image resource drawn since the last dump, first at FRAME
//   overflow FRAME W BOX "TEXT"    a text wider than its wrap box since the last dump
//   overlap FRAME "TEXT" "TEXT"    two texts drawn over each other since the last dump
//   slowest-frame MS               the longest frame (processor time) since the last dump
namespace {

using TextInk::drawnRect;
using TextInk::inkRect;
using TextInk::textsCollide;

std::string className(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                   &std::free);
  return status == 0 && name ? name.get() : type.name();
}

// Quotes and line breaks would break the dump's line.
std::string quoted(std::string text) {
  std::replace_if(text.begin(), text.end(), [](char c) { return c == '"' || c == '\n' || c == '\r'; }, ' ');
  return "\"" + text + "\"";
}

std::string nameOf(const BaseElement* element) { return element->name ? element->name->toStdString() : ""; }

// The first text under the element, the caption a person reads on the control.
std::string captionOf(const BaseElement* element) {
  if (const auto* text = dynamic_cast<const Text*>(element)) {
    return text->string ? text->string->toStdString() : "";
  }
  for (int32_t i = 0; i < element->childrenCount(); ++i) {
    const BaseElement* child = element->getChild(i);
    if (!child || !child->visible) continue;
    const std::string caption = captionOf(child);
    if (!caption.empty()) return caption;
  }
  return "";
}

// Visible elements under the element that draw something of their own: not bare holders,
// buttons (whose looks are their children) or popups.
int32_t drawingParts(const BaseElement* element) {
  int32_t parts = 0;
  for (int32_t i = 0; i < element->childrenCount(); ++i) {
    const BaseElement* child = element->getChild(i);
    if (!child || !child->visible || child->color.a <= 0.004f) continue;
    const bool holder = typeid(*child) == typeid(BaseElement) || dynamic_cast<const Button*>(child) ||
                        dynamic_cast<const Popup*>(child);
    parts += (holder ? 0 : 1) + drawingParts(child);
  }
  return parts;
}

// A walk over what is drawn, in drawing order (later is on top).
class Walk {
 public:
  explicit Walk(bool forControls) : forControls_(forControls) {}

  void view(const View* view) {
    if (!view) return;
    // A view its own transition draws shows its elements (as View::draw does).
    if (std::find(drawing_.begin(), drawing_.end(), view) != drawing_.end()) {
      children(view);
      return;
    }
    drawing_.push_back(view);
    viewContent(view);
    drawing_.pop_back();
  }

  void viewContent(const View* view) {
    if (view->isTransitionInProgress()) {
      busy = true;
      // Only the view the iris draws over now: the other may be gone already.
      if (const auto* iris = dynamic_cast<const AppertureTransition*>(view->getTransition())) {
        const int32_t phase = iris->phase;
        element(phase == AppertureTransition::kClosing ? iris->fromView
                : phase == AppertureTransition::kOpening ? iris->toView
                                                          : nullptr);
        element(iris->container);
      }
      return;
    }
    if (view->activeChildView) {
      views.push_back(view->getChildViewIndex(view->activeChildView));
      this->view(view->activeChildView);
      return;
    }
    children(view);
  }

  void element(const BaseElement* element) {
    if (!element || !element->visible || element->isMarkedForRemoval() || element->color.a <= 0.004f) return;
    if (const auto* asView = dynamic_cast<const View*>(element)) {
      view(asView);
      return;
    }
    if (const auto* popup = dynamic_cast<const Popup*>(element)) {
      popups.push_back(popup->roadName() + (popup->modal ? " modal " : " plain ") + std::to_string(drawingParts(popup)));
      // A popup keeps its children from touches while it scales in or out.
      animating_ += popup->inTransition ? 1 : 0;
      // Nothing drawn before a modal popup takes a touch any more.
      if (popup->modal) {
        controls.clear();
        swipes.clear();
        texts_.clear();
        descend(element);
        modalPopupControls = controls;
      } else {
        descend(element);
      }
      animating_ -= popup->inTransition ? 1 : 0;
      return;
    }
    descend(element);
  }

  std::vector<int32_t> views;
  std::vector<std::string> popups, overflows, overlaps;
  std::vector<CrawlControl> controls;
  // The swipes declared on top, with the class that declares each.
  std::vector<std::pair<std::string, DeclaredSwipe>> swipes;
  // The controls of the topmost modal popup, its own and its children's.
  std::vector<CrawlControl> modalPopupControls;
  std::vector<int32_t> images;
  bool busy = false;

 private:
  // What an element shows besides being a view or a popup: its picture, text, control, children.
  void descend(const BaseElement* element) {
    if (const auto* image = dynamic_cast<const Image*>(element)) {
      images.push_back(imageResourceId(image->getImageId()));
    }
    if (const auto* text = dynamic_cast<const Text*>(element)) {
      overflow(text);
      overlap(text);
    }
    if (const auto* passes = dynamic_cast<const PassesByItself*>(element)) busy = busy || passes->passing();
    if (forControls_ && element->hasTouchMode(BaseElement::kTouchable)) control(element);
    if (const auto* declares = forControls_ ? dynamic_cast<const DeclaresSwipes*>(element) : nullptr) {
      for (const DeclaredSwipe& swipe : declares->declaredSwipes()) swipes.emplace_back(className(typeid(*element)), swipe);
    }
    if (!element->hasTouchMode(BaseElement::kTouchable)) untouchable_++;
    children(element);
    if (!element->hasTouchMode(BaseElement::kTouchable)) untouchable_--;
  }

  void children(const BaseElement* parent) {
    for (int32_t i = 0; i < parent->childrenCount(); ++i) element(parent->getChild(i));
  }

  void control(const BaseElement* element) {
    const auto* button = dynamic_cast<const Button*>(element);
    const bool handles = element->hasTouchMode(BaseElement::kOwnTouchNeedsHit) &&
                         element->touchHandlers.count(BaseElement::kTouchDown) != 0;
    if ((!button && !handles) || untouchable_ > 0) return;
    CrawlControl control;
    control.rect = drawnRect(element);
    if (control.rect.width < 1 || control.rect.height < 1) return;
    const char* const own = !button                         ? "up"
                            : button->state == Button::kUp   ? "up"
                            : button->state == Button::kDown ? "down"
                                                             : "busy";
    control.state = animating_ > 0 ? "busy" : own;
    control.className = className(typeid(*element));
    control.buttonId = button ? button->buttonID : -1;
    control.name = nameOf(element);
    control.caption = captionOf(element);
    controls.push_back(control);
  }

  void overflow(const Text* text) {
    if (text->wrapWidth <= 0 || !text->string) return;
    const float widest = text->getTextWidth();
    if (widest <= text->wrapWidth + 1) return;
    char line[96];
    std::snprintf(line, sizeof line, "%.0f %.0f ", widest, text->wrapWidth);
    overflows.push_back(line + quoted(text->string->toStdString()));
  }

  void overlap(const Text* text) {
    if (!text->string || text->string->toStdString().find_first_not_of(" *\n") == std::string::npos) return;
    const std::string words = text->string->toStdString();
    const ElementRect rect = inkRect(text);
    for (const auto& [otherWords, otherRect] : texts_) {
      if (otherWords == words || !textsCollide(rect, otherRect)) continue;
      overlaps.push_back(std::min(quoted(words), quoted(otherWords)) + " " + std::max(quoted(words), quoted(otherWords)));
    }
    texts_.emplace_back(words, rect);
  }

  bool forControls_;
  int untouchable_ = 0;
  // Popups scaling in or out above the element being walked.
  int animating_ = 0;
  // The texts drawn so far above the topmost modal popup's back.
  std::vector<std::pair<std::string, ElementRect>> texts_;
  std::vector<const View*> drawing_;
};

}  // namespace

void CrawlProbe::observeFrame(double frameSeconds) {
  if (!watching_) return;
  ++frames_;
  slowestFrame_ = std::max(slowestFrame_, frameSeconds);
  Walk walk(false);
  walk.view(View::rootView());
  for (int32_t image : walk.images) images_.emplace(image, frames_);
  for (const std::string& line : walk.overflows) overflows_.emplace(line, frames_);
  for (const std::string& line : walk.overlaps) overlaps_.emplace(line, frames_);
}

std::string CrawlControl::label() const {
  std::string text = className + "#" + std::to_string(buttonId);
  if (!name.empty()) text += " '" + name + "'";
  if (!caption.empty()) text += " \"" + caption + "\"";
  return text;
}

namespace {

// The topmost control on the screen that takes a press and is wanted, after a walk of what is shown now (none
// during a screen transition); modalPopup: among the topmost modal popup's own controls only.
template <typename Wanted>
std::optional<CrawlControl> topmostTaking(bool modalPopup, Wanted wanted) {
  Walk walk(true);
  walk.view(View::rootView());
  if (walk.busy) return std::nullopt;
  const std::vector<CrawlControl>& controls = modalPopup ? walk.modalPopupControls : walk.controls;
  // A finger reaches a control only where it shows: its centre on the screen.
  const Vector frame = ScreenSizeMgr::instance().designSize;
  const auto onScreen = [&frame](const CrawlControl& control) {
    const float x = control.rect.x + control.rect.width / 2, y = control.rect.y + control.rect.height / 2;
    return x >= 0 && y >= 0 && x <= frame.x && y <= frame.y;
  };
  // The topmost: drawn last.
  for (auto control = controls.rbegin(); control != controls.rend(); ++control) {
    if (control->state == "up" && onScreen(*control) && wanted(*control)) return *control;
  }
  return std::nullopt;
}

}  // namespace

std::optional<CrawlControl> CrawlProbe::findControl(const std::string& label) const {
  return topmostTaking(false, [&](const CrawlControl& control) { return control.label() == label; });
}

std::optional<CrawlControl> CrawlProbe::findPopupClose() const {
  return topmostTaking(true, [](const CrawlControl& control) { return control.buttonId == 0; });
}

std::string CrawlProbe::describe() {
  Walk walk(true);
  walk.view(View::rootView());
  std::ostringstream out;
  const ScreenSizeMgr& screen = ScreenSizeMgr::instance();
  out << "frame " << screen.designSize.x << " " << screen.designSize.y << "\n";
  const RoadProbe* road = RoadProbe::installed();
  out << "screen " << (road ? road->activeScreen() : -1) << "\n";
  out << "views";
  for (std::size_t i = 0; i < walk.views.size(); ++i) out << (i ? "/" : " ") << walk.views[i];
  out << "\n";
  if (walk.busy) out << "busy\n";
  for (const std::string& popup : walk.popups) out << "popup " << popup << "\n";
  for (const CrawlControl& control : walk.controls) {
    char place[96];
    std::snprintf(place, sizeof place, "control %.0f %.0f %.0f %.0f %s ", control.rect.x, control.rect.y,
                  control.rect.width, control.rect.height, control.state.c_str());
    out << place << control.className << " " << control.buttonId << " " << quoted(control.name) << " "
        << quoted(control.caption) << "\n";
  }
  for (const auto& [declarer, swipe] : walk.swipes) {
    char place[96];
    std::snprintf(place, sizeof place, "swipe %.0f %.0f %.0f %.0f ", swipe.from.x, swipe.from.y, swipe.to.x, swipe.to.y);
    out << place << declarer << " " << quoted(swipe.name) << "\n";
  }
  for (const auto& [image, frame] : images_) out << "image " << image << " " << frame << "\n";
  for (const auto& [line, frame] : overflows_) {
    out << "overflow " << frame << " " << line << "\n";
  }
  char slowest[48];
  std::snprintf(slowest, sizeof slowest, "slowest-frame %.0f\n", slowestFrame_ * 1000);
  out << slowest;
  for (const auto& [line, frame] : overlaps_) out << "overlap " << frame << " " << line << "\n";
  images_.clear();
  overflows_.clear();
  overlaps_.clear();
  slowestFrame_ = 0;
  return out.str();
}
