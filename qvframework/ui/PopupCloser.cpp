/*
 * Answers a custom button by pressing button 0 on the same popup, and unloads the listed resources
 * flagged as loaded.
 */
#include "qvframework/ui/PopupCloser.h"

#include "qvframework/resources/ResourceMgr.h"

PopupCloser::PopupCloser() {
  for (int32_t id : {235, 149, 181, 46, 184, 217, 89, 180, 64, 124, 128, 11, 9, 122, 124}) resources.push_back({id, false});
}

PopupCloser& PopupCloser::instance() {
  static PopupCloser closer;
  return closer;
}

void PopupCloser::popupCustomButtonPressed(Popup* popup, int32_t) {
  // This re-enters onButtonPressed, which with id 0 goes on to hide.
  if (popup) popup->onButtonPressed(0);
}

void PopupCloser::unloadLoadedResources(ResourceMgr* manager) {
  if (!manager) return;
  for (const ResourceEntry& entry : resources) {
    if (entry.loaded) manager->unloadResource(entry.id);
  }
}
