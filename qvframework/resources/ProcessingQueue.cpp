/*
 * Elements run as a chain without a loop: processNext starts the front one and leaves it in the
 * list, and that element's call to removeElement erases it and starts the next.
 */
#include "qvframework/resources/ProcessingQueue.h"

#include <algorithm>

ProcessingQueue* ProcessingQueue::instance() {
  static ProcessingQueue* queue = [] {
    auto* made = new ProcessingQueue();
    made->init();
    return made;
  }();
  return queue;
}

ProcessingQueue* ProcessingQueue::init() {
  QvObject::init();
  delegate = nullptr;
  elements.clear();
  current = nullptr;
  running = false;
  return this;
}

int32_t ProcessingQueue::addElement(ProcessingQueueElement* element) {
  elements.push_back(element);
  return static_cast<int32_t>(elements.size());
}

void ProcessingQueue::start() {
  if (running) return;
  running = true;
  processNext();
}

void ProcessingQueue::processNext() {
  if (!elements.empty()) {
    // Set before the call, since the element may finish inside it: removeElement must then find it
    // as the current one, and starts the next element nested in this call.
    current = elements.front();
    current->processInQueue(this);
    return;
  }
  if (delegate) delegate->onQueueFinished(this);
  running = false;
  elements.clear();
  current = nullptr;
}

void ProcessingQueue::removeElement(ProcessingQueueElement* element) {
  const auto found = std::find(elements.begin(), elements.end(), element);
  // An element that finishes after reset has emptied the list ends here, with no callback and
  // nothing started.
  if (found == elements.end()) return;
  if (delegate) delegate->onElementProcessed(this, element);
  // The delegate may have changed the list.
  const auto entry = std::find(elements.begin(), elements.end(), element);
  if (entry != elements.end()) elements.erase(entry);
  const bool wasCurrent = element == current;
  if (wasCurrent) current = nullptr;
  // Restarting the queue for a waiting element would start the running one a second time.
  if (running && (wasCurrent || current == nullptr)) processNext();
}

void ProcessingQueue::reset() {
  running = false;
  elements.clear();
  current = nullptr;
}
