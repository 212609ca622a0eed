#pragma once

#include "qvframework/core/QvArray.h"
#include "qvframework/core/QvObject.h"
#include "qvframework/resources/Loader.h"

class QvData;
class QvString;

// A queue of downloads run one after another through one asynchronous loader.
class BatchLoader : public QvObject {
 public:
  // One unit of download.
  class Chunk : public QvObject {
   public:
    // Nothing to download: the chunk is skipped.
    virtual bool isReady() = 0;
    virtual QvString* getUrl() = 0;
    virtual void onDownloaded(QvData* data) = 0;
    virtual void onDownloadFailed() = 0;
  };

  static BatchLoader* create();
  BatchLoader* init() override;
  void dealloc() override;

  // Appends the chunk (retained until its download is done) and starts it when idle.
  virtual void addChunk(Chunk* chunk);
  virtual void tryToLoadNext();

  QvArray<Chunk>* chunks = nullptr;
  Loader* loader = nullptr;  // asynchronous, time-out 60 s
  bool busy = false;

 private:
  class AnonymousLoaderDelegate;
};
