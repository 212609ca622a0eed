#pragma once

#include <cstdint>
#include <vector>

#include "qvframework/core/QvObject.h"

class ProcessingQueue;

// A piece of asynchronous work (an animation, a download, a popup) run in turn by a queue.
class ProcessingQueueElement {
 public:
  virtual ~ProcessingQueueElement() = default;
  // Starts the work; when it is done the element calls queue->removeElement(this), possibly
  // from inside this call.
  virtual void processInQueue(ProcessingQueue* queue) = 0;
};

class ProcessingQueueDelegate {
 public:
  virtual ~ProcessingQueueDelegate() = default;
  virtual void onElementProcessed(ProcessingQueue* queue, ProcessingQueueElement* element) = 0;
  virtual void onQueueFinished(ProcessingQueue* queue) = 0;
};

// Runs its elements one after another, in arrival order, and tells its delegate when the list
// runs empty. Elements and delegate are not retained. Main thread only.
class ProcessingQueue : public QvObject {
 public:
  // The process-wide queue, made on first use.
  static ProcessingQueue* instance();

  ProcessingQueue* init() override;
  void setDelegate(ProcessingQueueDelegate* newDelegate) { delegate = newDelegate; }
  // Appends; starts nothing. Returns the new number of elements.
  int32_t addElement(ProcessingQueueElement* element);
  void start();
  void processNext();
  // Takes the element out (first entry with that pointer). The queue moves on when the element
  // that was running leaves; an element still waiting leaves without disturbing it.
  void removeElement(ProcessingQueueElement* element);
  // Empties the list and stops, without callbacks.
  void reset();

  bool isRunning() const { return running; }
  int32_t elementCount() const { return static_cast<int32_t>(elements.size()); }
  ProcessingQueueElement* currentElement() const { return current; }

  ProcessingQueueDelegate* delegate = nullptr;
  std::vector<ProcessingQueueElement*> elements;
  ProcessingQueueElement* current = nullptr;  // the element being processed, null when none
  bool running = false;
};
