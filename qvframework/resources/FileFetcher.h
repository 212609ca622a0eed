#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "qvframework/core/QvArray.h"
#include "qvframework/core/QvObject.h"
#include "qvframework/resources/Loader.h"

class QvString;

// Downloads a list of files, one after another, from one base address into the caches
// directory. The owner may append names while it runs (then call resume once it is idle).
class FileFetcher : public QvObject, public LoaderDelegate {
 public:
  static constexpr const char* kDefaultPath = "/data/krel2/hardlaunch_1_3_6_blitz/%1";
  // The game's content server ("http://127.0.0.1:8080"), the host of the default format and of
  // the sale pictures; empty (the default) when there is none.
  static void setContentServer(const std::string& url);
  static const std::string& contentServer();
  // The content server followed by kDefaultPath ("%1" is the name).
  static QvString* defaultUrlFormat();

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
  // Called for each name with whether it reached the caches directory.
  std::function<void(QvString* name, bool written)> fileListener;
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
