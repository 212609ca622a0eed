/*
 * Starts a detached pthread, handing it the function and argument in a heap-allocated DetachedCall
 * that the new thread owns once pthread_create succeeds.
 */
#include "qvframework/core/Threads.h"

#include <pthread.h>

#include <system_error>

namespace {

struct DetachedCall {
  void (*function)(void*) = nullptr;
  void* argument = nullptr;
};

void* runCall(void* data) {
  // Copied and freed before the call, so the record does not depend on the function returning.
  const DetachedCall call = *static_cast<DetachedCall*>(data);
  delete static_cast<DetachedCall*>(data);
  call.function(call.argument);
  return nullptr;
}

}  // namespace

void runDetached(void (*function)(void*), void* argument) {
  auto* call = new DetachedCall{function, argument};
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  pthread_t thread;
  const int error = pthread_create(&thread, &attributes, runCall, call);
  pthread_attr_destroy(&attributes);
  if (error != 0) {
    // runCall never started, so the record still belongs to this side.
    delete call;
    throw std::system_error(error, std::generic_category(), "thread constructor failed");
  }
}
