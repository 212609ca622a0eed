#pragma once

// Views that write every hook, the updates and draws of their own element tree, the touches and
// back keys that reach them and their end into one shared log.
#include <sstream>
#include <string>
#include <vector>

#include "qvframework/visual/View.h"

using HookLog = std::vector<std::string>;

// A child element of a view: it updates and draws only when the view's own tree does.
class ProbeElement : public BaseElement {
 public:
  ProbeElement(HookLog& log, std::string owner) : log_(log), owner_(std::move(owner)) {}
  void update(float dt) override {
    std::ostringstream line;
    line << owner_ << ".tree.update " << dt;
    log_.push_back(line.str());
    BaseElement::update(dt);
  }
  void draw() override {
    log_.push_back(owner_ + ".tree.draw");
    BaseElement::draw();
  }

 private:
  HookLog& log_;
  std::string owner_;
};

class RecordingView : public View {
 public:
  RecordingView(HookLog& log, std::string name) : log_(log), name_(std::move(name)) {}

  // A new view (count 1, owned by the caller) under parent, with a probe in its tree, touches
  // taken when they reach its tree and a back-key handler.
  static RecordingView* make(HookLog& log, const std::string& name, View* parent) {
    auto* view = new RecordingView(log, name);
    view->initWithParent(parent);
    auto* probe = new ProbeElement(log, name);
    probe->init();
    probe->setTouchMode(kHitEverywhere | kOwnTouchNeedsHit, true);
    probe->setTouchHandler(kTouchDown, [&log, name](float, float, int32_t) {
      log.push_back(name + ".tree.touchDown");
      return true;
    });
    view->addChild(probe);
    probe->release();
    view->setKeyHandler(QV_BASE_BUTTON_BACK, [&log, name] {
      log.push_back(name + ".back");
      return true;
    });
    return view;
  }

  void dealloc() override {
    note("dealloc");
    View::dealloc();
  }
  void onActivated() override { note("onActivated"); }
  void onDeactivated() override { note("onDeactivated"); }
  void onViewShown() override {
    note("onViewShown");
    View::onViewShown();
  }
  void onViewHidden() override {
    note("onViewHidden");
    View::onViewHidden();
  }
  void onBeforeChildViewShow(int32_t index) override { note("onBeforeChildViewShow " + std::to_string(index)); }
  void onChildViewShown(int32_t index) override { note("onChildViewShown " + std::to_string(index)); }
  void onChildViewHidden(int32_t index) override { note("onChildViewHidden " + std::to_string(index)); }
  void onTransitionStarted(View* from, View* to) override { note("onTransitionStarted " + nameOf(from) + " " + nameOf(to)); }
  void onTransitionFinished(View* from, View* to) override {
    note("onTransitionFinished " + nameOf(from) + " " + nameOf(to));
  }

  const std::string& name() const { return name_; }

 private:
  static std::string nameOf(View* view) {
    auto* recording = dynamic_cast<RecordingView*>(view);
    return recording ? recording->name_ : "null";
  }
  void note(const std::string& what) { log_.push_back(name_ + "." + what); }

  HookLog& log_;
  std::string name_;
};
