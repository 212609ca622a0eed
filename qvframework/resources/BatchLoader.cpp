#include "qvframework/resources/BatchLoader.h"

// The loader's delegate for one download: keeps the batch loader and the chunk alive until the
// answer has been handed over.
class BatchLoader::AnonymousLoaderDelegate : public LoaderDelegate {
 public:
  AnonymousLoaderDelegate(BatchLoader* owner, Chunk* chunk) : owner_(owner), chunk_(chunk) {}

  void loaderFinishedWithLoader(Loader*) override {}
  void loaderFinished(QvData* data, QvString*, bool success) override {
    if (success) {
      chunk_->onDownloaded(data);
    } else {
      chunk_->onDownloadFailed();
    }
    if (owner_->loader->delegate == this) owner_->loader->delegate = nullptr;
    owner_->busy = false;
    owner_->tryToLoadNext();
    delete this;
  }

 private:
  QvRef<BatchLoader> owner_;
  QvRef<Chunk> chunk_;
};

BatchLoader* BatchLoader::create() {
  auto* batch = new BatchLoader();
  batch->init();
  return qvAutorelease(batch);
}

BatchLoader* BatchLoader::init() {
  QvObject::init();
  chunks = QvArray<Chunk>::newArray();
  loader = new Loader();
  loader->init();
  loader->asynchronous = true;
  loader->timeout = 60.0f;
  return this;
}

void BatchLoader::dealloc() {
  qvClear(chunks);
  qvClear(loader);
  QvObject::dealloc();
}

void BatchLoader::addChunk(Chunk* chunk) {
  if (!chunk) return;
  chunks->addObject(chunk);
  tryToLoadNext();
}

void BatchLoader::tryToLoadNext() {
  while (!busy && chunks->count() > 0) {
    busy = true;
    QvRef<Chunk> chunk(chunks->objectAtIndex(0));
    chunks->removeObjectAtIndex(0);
    QvString* chunkUrl = chunk->isReady() ? nullptr : chunk->getUrl();
    // A chunk without an address can never be downloaded: it is dropped like a ready one.
    if (!chunkUrl) {
      busy = false;
      continue;
    }
    loader->delegate = new AnonymousLoaderDelegate(this, chunk);
    loader->loadUrl(chunkUrl);
  }
}
