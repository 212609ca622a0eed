/*
 * Works through a list of names one at a time: each name is put into the address format, requested
 * through the one loader the fetcher owns, and stored in the caches directory when the answer is
 * good. The loader's callback asks for the next name, so the list advances from answer to answer
 * until the index reaches the end and the listener is called. The running flag tells a name in
 * flight from an idle fetcher, and both isPending and resume depend on it.
 */
#include "qvframework/resources/FileFetcher.h"

#include "qvframework/core/FileHelpers.h"
#include "qvframework/core/QvData.h"
#include "qvframework/core/QvString.h"
#include "qvframework/resources/CachesPath.h"

void FileFetcher::dealloc() {
  // The loader may outlive us while a request runs; it must not call back into a dead fetcher.
  if (loader) loader->delegate = nullptr;
  qvClear(loader);
  qvClear(names);
  qvClear(urlFormat);
  QvObject::dealloc();
}

namespace {

std::string& contentServerSlot() {
  static std::string url;
  return url;
}

}  // namespace

void FileFetcher::setContentServer(const std::string& url) { contentServerSlot() = url; }

const std::string& FileFetcher::contentServer() { return contentServerSlot(); }

QvString* FileFetcher::defaultUrlFormat() { return QvString::createWithStdString(contentServer() + kDefaultPath); }

FileFetcher* FileFetcher::initWithDefaultUrl(QvArray<QvString>* fileNames, int32_t autoreleaseWhenDoneFlag) {
  return initWithFiles(fileNames, autoreleaseWhenDoneFlag, defaultUrlFormat());
}

FileFetcher* FileFetcher::initWithFiles(QvArray<QvString>* fileNames, int32_t autoreleaseWhenDoneFlag,
                                        QvString* format) {
  QvObject::init();
  qvAssign(names, fileNames ? fileNames : QvArray<QvString>::create());
  qvAssign(urlFormat, format);
  autoreleaseWhenDone = autoreleaseWhenDoneFlag;
  loader = new Loader();
  loader->init();
  loader->asynchronous = true;
  loader->timeout = 60.0f;
  loader->delegate = this;
  position = -1;
  fetchNext();
  return this;
}

void FileFetcher::fetchNext() {
  running = true;
  // The count is read afresh at each step, so names appended during a run are fetched in that run.
  // With 3 names, position 2 finishes the list and stays 2, and a later resume goes on at index 3.
  if (position + 1 >= names->count()) {
    finish();
    return;
  }
  ++position;
  loader->loadUrl(QvString::format(urlFormat, names->objectAtIndex(position)));
}

void FileFetcher::loaderFinishedWithLoader(Loader* finished) {
  QvString* name = names->objectAtIndex(position);
  bool written = false;
  if (finished->status == 200 && finished->data) {
    if (QvString* path = cachesPathForName(name)) written = writeDataToFile(finished->data, path, false);
  }
  if (fileListener) fileListener(name, written);
  fetchNext();
}

void FileFetcher::finish() {
  if (autoreleaseWhenDone == 1 && !gaveUpItself_) {
    gaveUpItself_ = true;
    autorelease();
  }
  // Cleared before the listener runs, so that a listener calling resume is not turned away.
  running = false;
  if (listener) listener();
}

bool FileFetcher::isPending(const QvString* name) const {
  // While running, the name at position is still in flight and counts as pending; once idle it has
  // been dealt with, so the search starts one further on.
  const int32_t first = running ? position : position + 1;
  for (int32_t i = first < 0 ? 0 : first; i < names->count(); ++i) {
    if (QvString::equal(names->objectAtIndex(i), name)) return true;
  }
  return false;
}

void FileFetcher::resume() {
  if (!running) fetchNext();
}
