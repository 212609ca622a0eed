#pragma once

#include <cstdint>
#include <functional>

#include "qvframework/core/QvArray.h"
#include "qvframework/core/QvObject.h"
#include "qvframework/resources/Loader.h"

class QvString;

// Downloads a list of files, one after another, from one base address into the caches
// directory. The owner may append names while it runs (then call resume once it is idle).
class FileFetcher : public QvObject, public LoaderDelegate {
 public:
  // Fetches from the game's content server ("%1" is the name).
  static constexpr const char* kDefaultUrlFormat = "http://content.krel2.example/data/krel2/hardlaunch_1_3_6_blitz/%1";

  void dealloc() override;
  // With autoreleaseWhenDone 1 the fetcher lets itself go when the list is first done. Both start
  // fetching at once.
  virtual FileFetcher* initWithDefaultUrl(QvArray<QvString>* fileNames, int32_t autoreleaseWhenDone);
  virtual FileFetcher* initWithFiles(QvArray<QvString>* fileNames, int32_t autoreleaseWhenDone, QvString* format);

  // A 200 answer is written to the caches path of the name; any other outcome skips the name.
  void loaderFinishedWithLoader(Loader* finished) override;
  void loaderFinished(QvData*, QvString*, bool) override {}

  // name is being requested or waits in the list.
  bool isPending(const QvString* name) const;
  // Fetches names appended since the fetcher went idle.
  void resume();

  std::function<void()> listener;  // called when the list is done
  Loader* loader = nullptr;
  int32_t autoreleaseWhenDone = 0;
  int32_t position = -1;  // index of the name being requested
  QvArray<QvString>* names = nullptr;
  QvString* urlFormat = nullptr;
  bool running = false;

 private:
  void fetchNext();
  void finish();

  // The one reference a self-releasing fetcher holds on itself is given up: a later list (after
  // resume) must not take the owner's.
  bool gaveUpItself_ = false;
};
