/*
 * Shows one element file by loading its images and then the file itself, building the tree and
 * playing its timelines one after another. The file is parsed here once just to find the image
 * ids. After that update polls the whole tree, and playNext moves on when nothing in it still
 * plays the current index.
 */
#include "game/debug/ElementSheet.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <set>
#include <string>

#include "qvframework/app/Application.h"
#include "qvframework/core/QvData.h"
#include "qvframework/core/QvString.h"
#include "qvframework/gfx/GLPrimitives.h"
#include "qvframework/resources/ResourceMgr.h"
#include "qvframework/visual/ElementFile.pb.h"
#include "qvframework/visual/Timeline.h"

namespace {

const RGBAColor kGround{0.25f, 0.25f, 0.25f, 1};

// The image resources an element file draws (its reader never loads them).
void collectImages(const ElementSerialization::BaseElement& element, std::set<int32_t>* ids) {
  // The set keeps an image that several elements draw down to one id.
  if (element.type() == ElementSerialization::BaseElement::IMAGE) ids->insert(element.resource_id());
  for (const auto& child : element.children()) collectImages(child, ids);
}

// The largest timeline count found on one element, not a sum: a root with 2 and a child with 5
// give 5, because one index is played for the whole tree at a time.
int32_t timelineSlots(const BaseElement* element) {
  int32_t slots = element->timelinesCount();
  for (int32_t i = 0; i < element->childrenCount(); ++i) {
    if (const BaseElement* child = element->getChild(i)) slots = std::max(slots, timelineSlots(child));
  }
  return slots;
}

// Children are asked too, since a child's timeline can outlast the root's.
bool anyPlaying(const BaseElement* element, int32_t index) {
  if (element->isTimelinePlaying(index)) return true;
  for (int32_t i = 0; i < element->childrenCount(); ++i) {
    if (const BaseElement* child = element->getChild(i); child && anyPlaying(child, index)) return true;
  }
  return false;
}

}  // namespace

ElementSheet* ElementSheet::createWithResource(int32_t resourceId, int32_t timeline) {
  auto* sheet = new ElementSheet();
  sheet->init();
  sheet->setSize(640, 960);
  sheet->fixedTimeline_ = timeline;
  qvAutorelease(sheet);
  ResourceMgr* manager = QvF::Application::instance()->resourceMgr;
  QvString* file = manager ? manager->getResourceFileName(resourceId) : nullptr;
  ElementSerialization::BaseElement message;
  // A file that does not parse only skips the images; whether the sheet stays empty is decided by
  // the tree built further down.
  if (QvData* data = file ? loadDataFile(file) : nullptr) {
    if (message.ParseFromArray(data->bytes(), data->length())) {
      std::set<int32_t> images;
      collectImages(message, &images);
      for (int32_t id : images) {
        manager->loadNowUnlessLoaded(id);
      }
    }
  }
  if (manager) manager->loadNowUnlessLoaded(resourceId);
  BaseElement* tree = createElementFromResource(resourceId, 0);
  if (!tree) {
    std::fprintf(stderr, "krel2: resource %d is not an element file that loads; the element sheet is empty\n", resourceId);
    return sheet;
  }
  tree->setAnchors(HCENTER | VCENTER, HCENTER | VCENTER);
  sheet->addChild(tree);
  sheet->tree_ = tree;
  sheet->slots_ = timelineSlots(tree);
  std::printf("element sheet of resource %d (%s): %d timeline slots\n", resourceId,
              file ? file->toStdString().c_str() : "", sheet->slots_);
  sheet->playNext();
  return sheet;
}

void ElementSheet::playNext() {
  if (!tree_ || slots_ == 0) return;
  // Without a fixed timeline, three slots play as 0, 1, 2, 0, because playing_ starts at -1.
  playing_ = fixedTimeline_ >= 0 ? fixedTimeline_ : (playing_ + 1) % slots_;
  tree_->playTimeline(playing_);
}

void ElementSheet::update(float dt) {
  BaseElement::update(dt);
  if (tree_ && playing_ >= 0 && !anyPlaying(tree_, playing_)) playNext();
}

void ElementSheet::draw() {
  drawRectWithColor(drawX, drawY, width, height, kGround);
  BaseElement::draw();
}
