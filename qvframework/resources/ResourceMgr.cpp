#include "qvframework/resources/ResourceMgr.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/Paths.h"
#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/core/QvData.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvNumber.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/Threads.h"
#include "qvframework/gfx/Texture2D.h"
#include "qvframework/resources/ElementFactory.h"
#include "qvframework/resources/ImagePrefetch.h"
#include "qvframework/resources/ResourceTableLookup.h"
#include "qvframework/text/Font.h"
#include "qvframework/text/FontTTF.h"
#include "qvframework/text/Strings.h"
#include "qvframework/visual/BaseElement.h"
#include "qvframework/visual/ScreenSizeMgr.h"

namespace {

// Guards every manager's queue and loader control between the loader threads and the rest.
// Never destroyed: a loader thread may still be ending while the program exits.
std::recursive_mutex& loaderMutex() {
  static auto* mutex = new std::recursive_mutex();
  return *mutex;
}

std::atomic<int32_t> loaderThreads{0};

// Threads other than loader threads waiting for the loader mutex. The mutex is not fair: a
// loader thread that takes it again at once for its next resource could keep the main thread
// out for the whole pass, so loader threads let waiters in first.
std::atomic<int32_t> lockWaiters{0};

// The loader mutex, taken by anything but a loader thread.
class LoaderLock {
 public:
  LoaderLock() {
    ++lockWaiters;
    loaderMutex().lock();
    --lockWaiters;
  }
  ~LoaderLock() { loaderMutex().unlock(); }
  LoaderLock(const LoaderLock&) = delete;
  LoaderLock& operator=(const LoaderLock&) = delete;
};

// A loader thread's turn at the mutex, after any thread already waiting for it.
std::unique_lock<std::recursive_mutex> loaderTurn() {
  while (lockWaiters > 0) std::this_thread::yield();
  return std::unique_lock<std::recursive_mutex>(loaderMutex());
}

// Kinds the engine knows but makes no object for in this build; they settle quietly.
bool isKnownKind(int32_t kind) { return kind >= RESOURCE_IMAGE && kind <= RESOURCE_TRUETYPE_FONT; }

void printUnloadable(int32_t id, const ResourceVariant& variant) {
  if (variant.kind == ResourceMgr::kNoResource) {
    std::fprintf(stderr, "krel2: resource %d does not exist\n", id);
  } else if (!variant.fileName) {
    std::fprintf(stderr, "krel2: resource %d has no file in this build\n", id);
  } else if (!isKnownKind(variant.kind)) {
    std::fprintf(stderr, "krel2: resource %d has an unknown kind (%d)\n", id, variant.kind);
  } else {
    std::fprintf(stderr, "krel2: resource %d could not be loaded from %s\n", id, variant.fileName->toStdString().c_str());
  }
}

// The helpers decoding ahead of this loader thread's pass; null on every other thread.
thread_local ImagePrefetch* passPrefetch = nullptr;

// The files of the queued images, for the helpers to decode ahead of the pass.
std::vector<std::string> queuedImagePaths(const ResourceMgr& manager, QvArray<QvNumber>* queued) {
  std::vector<std::string> paths;
  for (QvNumber* number : *queued) {
    if (!number) continue;
    const ResourceVariant variant = manager.chooseVariant(number->intValue(), 0);
    if ((variant.kind == RESOURCE_IMAGE || variant.kind == RESOURCE_FONT_IMAGE) && variant.fileName) {
      paths.push_back(bundleResourcePath(variant.fileName)->toStdString());
    }
  }
  return paths;
}

struct BackgroundPass {
  ResourceMgr* manager = nullptr;
  std::shared_ptr<ResourceMgr::LoaderControl> control;
  uint64_t queueGeneration = 0;  // the queue the pass loads
};

}  // namespace

// ---- Life cycle ----

ResourceMgr* ResourceMgr::init() {
  QvObject::init();
  resourceTable = nullptr;
  resourceCount = 0;
  resources = QvArray<QvObject>::newArray();
  queue = QvArray<QvNumber>::newArray();
  qvAssign(elementFactory, ElementFactory::create());
  currentClass = RESOLUTION_320_480;
  for (float& scale : scales) scale = 1.0f;
  delete[] fallbackClasses;
  fallbackClasses = nullptr;
  queuedCount = loadedCount = withoutObjectCount = 0;
  control_ = std::make_shared<LoaderControl>();
  return this;
}

void ResourceMgr::dealloc() {
  const LoaderLock lock;
  // A pass still running stops at its next check, without telling the delegate.
  if (control_) control_->loadingAllowed = false;
  control_.reset();
  delete[] fallbackClasses;
  fallbackClasses = nullptr;
  qvClear(queue);
  qvClear(resources);
  qvClear(elementFactory);
  QvObject::dealloc();
}

void ResourceMgr::setFallbackClasses(const int32_t* classes, int32_t n) {
  if (n < 0) n = 0;
  auto* copy = new int32_t[static_cast<std::size_t>(n) + 1];
  for (int32_t i = 0; i < n; ++i) copy[i] = classes[i];
  copy[n] = 0;
  delete[] fallbackClasses;
  fallbackClasses = copy;
}

void ResourceMgr::setResourceTable(const ResourceTableEntry* table, int32_t count) {
  resourceTable = table;
  resourceCount = table && count > 0 ? count : 0;
  // Every id gets its slot now, so a loader thread storing an object never moves the array
  // under a reader of other ids.
  if (resourceCount > resources->count()) resources->setObjectAtIndex(nullptr, resourceCount - 1);
}

// ---- Queue ----

void ResourceMgr::clearQueue() {
  // A loader thread may still be ending the last pass (its screen saw it finished when the last
  // resource counted): it must not read the queue while it changes, nor report to the delegate
  // of the next pass.
  const LoaderLock lock;
  if (control_) ++control_->queueGeneration;
  queue->unsetAllObjects();
  queue->lastIndex = -1;
  queuedCount = 0;
  loadedCount = 0;
  withoutObjectCount = 0;
  uploadCursor_ = 0;
  delegate = nullptr;
}

void ResourceMgr::unloadQueuedResources() {
  const LoaderLock lock;
  if (!control_ || !control_->loadingAllowed) return;
  for (QvNumber* number : *queue) {
    if (number) unloadResource(number->intValue());
  }
  queue->unsetAllObjects();
  queue->lastIndex = -1;
}

int32_t ResourceMgr::queueResource(int32_t id) {
  // Storing may move the queue's items under a loader thread reading them.
  const LoaderLock lock;
  const int32_t position = queuedCount;
  queue->setObjectAtIndex(QvNumber::numberWithInt(id), position);
  queuedCount = position + 1;
  return position + 1;
}

void ResourceMgr::queueResources(const int32_t* ids) {
  for (const int32_t* id = ids; id && *id != -1; ++id) {
    if (!hasResource(*id)) queueResource(*id);
  }
}

void ResourceMgr::unloadResources(const int32_t* ids) {
  if (!ids) return;
  int32_t n = 0;
  while (ids[n] != -1) ++n;
  for (int32_t i = n - 1; i >= 0; --i) unloadResource(ids[i]);
}

// ---- Passes ----

void ResourceMgr::loadQueuedId(int32_t id, bool uploadNow, const LoaderControl* control) {
  const bool loaded = loadResource(id, uploadNow) != nullptr;
  // On the loader thread, what the creators made and the manager did not keep dies before
  // anyone hears of the resource: reference counts are not shared safely between threads.
  if (control) QvAutoreleasePool::drainAndRelease();
  if (control && !control->loadingAllowed) return;
  if (loaded) {
    ++loadedCount;
  } else {
    ++withoutObjectCount;
  }
  if (control) {
    // Taken and left before the signal, so a waiter between its check and its wait hears it.
    { const std::lock_guard<std::mutex> lock(progressMutex_); }
    progressChanged_.notify_all();
  }
  if (loaded) {
    if (delegate) delegate->onResourceLoaded(id);
    return;
  }
  const ResourceVariant variant = chooseVariant(id, 0);
  if (isKnownKind(variant.kind) && !canCreateKind(variant.kind)) return;  // no maker yet: not a fault
  reportUnloadable(id);
}

void ResourceMgr::reportUnloadable(int32_t id) {
  std::lock_guard<std::mutex> lock(reportMutex_);
  if (reportedIds_.insert(id).second) printUnloadable(id, chooseVariant(id, 0));
}

void ResourceMgr::loadNowUnlessLoaded(int32_t id) {
  if (!hasResource(id) && !loadResource(id, true)) reportUnloadable(id);
}

bool ResourceMgr::wasReportedUnloadable(int32_t id) {
  std::lock_guard<std::mutex> lock(reportMutex_);
  return reportedIds_.count(id) != 0;
}

void ResourceMgr::loadQueuedResources(bool uploadNow) {
  const int32_t n = queue->count();
  for (int32_t i = 0; i < n; ++i) {
    if (QvNumber* number = queue->objectAtIndex(i)) loadQueuedId(number->intValue(), uploadNow, nullptr);
  }
  if (delegate) delegate->onAllResourcesLoaded();
}

void ResourceMgr::startLoadingQueuedResources() {
  auto* pass = new BackgroundPass{this, control_, 0};
  ++loaderThreads;
  try {
    runDetached(&ResourceMgr::runBackgroundPass, pass);
  } catch (const std::system_error&) {
    // No thread to be had: the pass runs here rather than never.
    --loaderThreads;
    delete pass;
    loadQueuedResources(true);
  }
}

int32_t ResourceMgr::runningLoaderThreads() { return loaderThreads; }

void ResourceMgr::runBackgroundPass(void* argument) {
  // Undone in reverse: the pass's pool drains, the pass goes, and only then does the thread
  // count as finished.
  struct CountedThread {
    ~CountedThread() { --loaderThreads; }
  } counted;
  std::unique_ptr<BackgroundPass> pass(static_cast<BackgroundPass*>(argument));
  ScopedAutoreleasePool passPool;
  ResourceMgr* manager = pass->manager;
  const LoaderControl& control = *pass->control;
  // Allowed to go on: the manager lives and its queue is still the one this pass loads.
  const auto current = [&] { return control.loadingAllowed && control.queueGeneration == pass->queueGeneration; };

  QvArray<QvNumber>* queued = nullptr;
  int32_t last = -1;
  std::unique_ptr<ImagePrefetch> prefetch;
  {
    const auto lock = loaderTurn();
    if (control.loadingAllowed) {
      pass->queueGeneration = control.queueGeneration;
      queued = qvRetain(manager->queue);
      last = queued->lastIndex;
      prefetch = std::make_unique<ImagePrefetch>(queuedImagePaths(*manager, queued), ImagePrefetch::helperCount());
    }
  }
  passPrefetch = prefetch.get();
  bool stopped = !queued;
  for (int32_t i = 0; i <= last && !stopped; ++i) {
    // The lock is taken per resource, so the main thread can unload or destroy in between.
    const auto lock = loaderTurn();
    // Declared after the lock: what the resource left behind dies while the lock is held.
    ScopedAutoreleasePool resourcePool;
    if (!current()) {
      stopped = true;
      break;
    }
    QvNumber* number = queued->objectAtIndex(i);
    if (!number) break;
    manager->loadQueuedId(number->intValue(), false, &control);
    if (!control.loadingAllowed) stopped = true;
  }
  passPrefetch = nullptr;
  {
    const auto lock = loaderTurn();
    ScopedAutoreleasePool pool;
    qvRelease(queued);
  }
  if (!stopped) {
    const auto lock = loaderTurn();
    if (current() && manager->delegate) manager->delegate->onAllResourcesLoaded();
  }
}

bool ResourceMgr::isLoading() const { return !isLoadingFinished(); }

bool ResourceMgr::isLoadingFinished() const { return queuedCount == loadedCount + withoutObjectCount; }

bool ResourceMgr::waitUntilLoaded(int32_t milliseconds) {
  std::unique_lock<std::mutex> lock(progressMutex_);
  return progressChanged_.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return isLoadingFinished(); });
}

bool ResourceMgr::uploadNextQueuedTexture() {
  if (!isLoadingFinished()) return false;
  const LoaderLock lock;
  while (uploadCursor_ < queue->count()) {
    QvNumber* number = queue->objectAtIndex(uploadCursor_++);
    QvObject* object = number ? getResource(number->intValue()) : nullptr;
    auto* texture = dynamic_cast<Texture2D*>(object);
    if (auto* font = dynamic_cast<Font*>(object)) texture = font->atlasTexture();
    if (!texture || texture->hasName() || !texture->pixels) continue;
    texture->upload(false);
    return true;
  }
  return false;
}

float ResourceMgr::getLoadingPercent() const {
  const int32_t queued = queuedCount;
  if (queued == 0) return 100.0f;
  return static_cast<float>(loadedCount + withoutObjectCount) * 100.0f / static_cast<float>(queued);
}

// ---- Loaded objects ----

bool ResourceMgr::hasResource(int32_t id) const {
  if (id < 0 || id > resources->lastIndex) return false;
  return getResource(id) != nullptr;
}

QvObject* ResourceMgr::getResource(int32_t id) const {
  if (id < 0 || id > resources->lastIndex) return nullptr;
  return resources->objectAtIndex(id);
}

int32_t ResourceMgr::indexOfResource(const QvObject* object) const { return resources->indexOfObject(object); }

void ResourceMgr::unloadResource(int32_t id) {
  if (hasResource(id)) resources->unsetObjectAtIndex(id);
}

QvString* ResourceMgr::getResourceFileName(int32_t id, int32_t resolutionClass) const {
  return chooseVariant(id, resolutionClass).fileName;
}

QvString* ResourceMgr::getString(int32_t stringId) const {
  auto* table = dynamic_cast<Strings*>(getResource(stringId >> 16));
  return table ? table->getString(stringId & 0xFFFF) : nullptr;
}

QvString* ResourceMgr::getFirstVariantFileName(int32_t id) const {
  if (!resourceTable || id < 0 || id >= resourceCount) return nullptr;
  const ResourceTableEntry& entry = resourceTable[id];
  return entry.firstVariant && entry.variantCount > 0 ? entry.firstVariant[0].fileName : nullptr;
}

QvObject* ResourceMgr::loadResource(int32_t id, bool uploadNow) {
  const ResourceVariant variant = chooseVariant(id, 0);
  const float sx = getScaleX(variant);
  const float sy = getScaleY(variant);
  QvObject* object = nullptr;
  switch (variant.kind) {
    case RESOURCE_IMAGE:
      object = createTexture(variant.fileName, static_cast<const AtlasDescriptor*>(variant.extra), sx, sy, id, uploadNow);
      break;
    case RESOURCE_FONT_IMAGE:
      object = createFont(variant.fileName, static_cast<const FontDescriptor*>(variant.extra), sx, sy, id, uploadNow);
      break;
    case RESOURCE_SOUND:
    case RESOURCE_MUSIC:
    case RESOURCE_SOUND_OTHER:
      object = createSound(variant.fileName, variant.extra, id);
      break;
    case RESOURCE_DATA:
      object = createData(variant.fileName, variant.extra);
      break;
    case RESOURCE_STRINGS:
      object = createStrings(variant.fileName, variant.extra);
      break;
    case RESOURCE_ELEMENT:
      object = createElement(variant.fileName, static_cast<const bool*>(variant.extra));
      break;
    case RESOURCE_TRUETYPE_FONT:
      object = createTrueTypeFont(static_cast<const TrueTypeFontDescriptor*>(variant.extra), uploadNow);
      break;
    default:
      break;
  }
  // An id outside the table has no slot to fill.
  if (id >= 0 && id < resourceCount) resources->setObjectAtIndex(object, id);
  return object;
}

bool ResourceMgr::canCreateKind(int32_t kind) const {
  switch (kind) {
    case RESOURCE_IMAGE:
    case RESOURCE_FONT_IMAGE:
    case RESOURCE_DATA:
    case RESOURCE_STRINGS:
    case RESOURCE_TRUETYPE_FONT:
    case RESOURCE_ELEMENT:
      return true;
    case RESOURCE_SOUND:
    case RESOURCE_MUSIC:
    case RESOURCE_SOUND_OTHER:
      return soundFactory != nullptr;
    default:
      return false;
  }
}

// ---- Creators ----

Texture2D* ResourceMgr::createTexture(const QvString* name, const AtlasDescriptor* atlas, float sx, float sy, int32_t id,
                                      bool uploadNow) {
  if (!name || !atlas) return nullptr;
  if (atlas->flags & 1) Texture2D::setDefaultFilterLinear();
  else Texture2D::setDefaultFilterNearest();

  auto* texture = new Texture2D();
  QvString* path = bundleResourcePath(name);
  if (auto decoded = passPrefetch ? passPrefetch->take(path->toStdString()) : nullptr) {
    texture->initWithDecodedFile(path, std::move(decoded), atlas->pixelFormat);
  } else {
    texture->initWithContentsOfFile(path, false, atlas->pixelFormat);
  }
  if (!texture->hasImage()) {
    // Nothing could be read or decoded.
    texture->release();
    return nullptr;
  }
  if (atlas->useClassScale == 0) {
    const ScreenSizeMgr& screen = ScreenSizeMgr::instance();
    sx = screen.scale.x;
    sy = screen.scale.y;
  }
  texture->setScale(sx, sy);

  texture->frameWidth = std::nanf("");
  texture->frameHeight = std::nanf("");
  if (atlas->quadRects && atlas->quadCount > 0) {
    texture->setQuadsCount(atlas->quadCount);
    for (int32_t i = 0; i < atlas->quadCount; ++i) {
      const AtlasQuadRect& r = atlas->quadRects[i];
      texture->setQuad(QuadRect{r.x / sx, r.y / sy, r.width / sx, r.height / sy}, i);
    }
    if (atlas->quadOffsets) {
      for (int32_t i = 0; i < atlas->quadCount; ++i) {
        texture->quadOffsets[static_cast<std::size_t>(i)] = Vector{atlas->quadOffsets[i].x / sx, atlas->quadOffsets[i].y / sy};
      }
      const float frameW = std::trunc(atlas->frameWidth);
      const float frameH = std::trunc(atlas->frameHeight);
      if (frameW != 0 && frameH != 0) {
        texture->frameWidth = frameW / sx;
        texture->frameHeight = frameH / sy;
      }
    }
  }
  if (uploadNow) texture->upload(false);
  texture->resourceId = id;
  qvAutorelease(texture);
  Texture2D::addToTextureList(texture);
  return texture;
}

QvObject* ResourceMgr::createSound(const QvString* name, const void*, int32_t id) {
  if (!name || !soundFactory) return nullptr;
  return soundFactory(bundleResourcePath(name), id);
}

Font* ResourceMgr::createFont(const QvString* name, const FontDescriptor* font, float sx, float sy, int32_t id,
                                  bool uploadNow) {
  if (!font) return nullptr;
  QvDictionary* kerning = createKerningDictionary(font->kerningPairs);
  AtlasDescriptor sheet;
  sheet.pixelFormat = font->pixelFormat;
  sheet.flags = font->flags;
  sheet.useClassScale = static_cast<int32_t>(font->useClassScale);
  sheet.quadCount = font->quadCount;
  sheet.quadRects = font->quadRects;
  Texture2D* texture = createTexture(name, &sheet, sx, sy, id, uploadNow);
  if (!texture) return nullptr;
  Font* bitmapFont = Font::createWithCharacters(font->characters, texture, kerning);
  // The spacing is whole points.
  bitmapFont->setSpacing(std::trunc(font->charSpacing), std::trunc(font->lineSpacing), std::trunc(font->spaceWidth));
  return bitmapFont;
}

FontTTF* ResourceMgr::createTrueTypeFont(const TrueTypeFontDescriptor* descriptor, bool) {
  if (!descriptor) return nullptr;
  auto* font = new FontTTF();
  switch (descriptor->style) {
    case 0:
      font->init();
      break;
    case 1:
      font->initOutlined(descriptor->outlineWidth, descriptor->strength);
      break;
    case 2:
      font->initShadowed(descriptor->shadowOffsetX, descriptor->shadowOffsetY, descriptor->strength);
      break;
    default:
      font->release();
      return nullptr;
  }
  for (int32_t i = 0; descriptor->faces && i < descriptor->faceCount; ++i) {
    const TrueTypeFaceRecord& face = descriptor->faces[i];
    font->addFace(face.fontResourceId, face.size, face.excludedCharacters, face.extraAdvance, face.faceIndex);
  }
  font->extraLineSpacing = descriptor->extraLineSpacing;
  return qvAutorelease(font);
}

QvData* ResourceMgr::createData(const QvString* name, const void*) { return name ? loadDataFile(name) : nullptr; }

QvObject* ResourceMgr::createStrings(const QvString* name, const void*) {
  if (!name) return nullptr;
  return Strings::createWithXMLData(loadDataFile(name));
}

BaseElement* ResourceMgr::createElement(const QvString* name, const bool* isXml) {
  if (!name) return nullptr;
  QvData* data = loadDataFile(name);
  if (!data) return nullptr;
  return isXml && *isXml ? elementFactory->createElementFromXmlData(data) : elementFactory->createElementFromData(data);
}

QvDictionary* ResourceMgr::createKerningDictionary(const QvString* pairs) {
  if (!pairs || pairs->length() == 0) return nullptr;
  QvArray<QvString>* entries = pairs->componentsSeparatedByString(U","_qs);
  QvDictionary* kerning = QvDictionary::create();
  for (int32_t k = 0; 2 * k + 1 < entries->count(); ++k) {
    kerning->setObjectForKey(entries->objectAtIndex(2 * k + 1), entries->objectAtIndex(2 * k));
  }
  return kerning;
}

// ---- Variants ----

ResourceVariant ResourceMgr::chooseVariant(int32_t id, int32_t cls) const {
  ResourceVariant variant;
  if (!chooseResourceVariant(resourceTable, resourceCount, id, cls, currentClass, fallbackClasses, &variant)) {
    variant = ResourceVariant{nullptr, kNoResource, RESOLUTION_NONE, nullptr};
  }
  return variant;
}

int32_t ResourceMgr::indexOfFileName(const QvString* name) const {
  return indexOfResourceFileName(resourceTable, resourceCount, name);
}

float ResourceMgr::getScaleX(const ResourceVariant& variant) const {
  const int32_t cls = variant.resolutionClass == RESOLUTION_NONE ? currentClass : variant.resolutionClass;
  return cls >= 0 && cls < kClassCount ? scales[cls] : 1.0f;
}

float ResourceMgr::getScaleY(const ResourceVariant& variant) const { return getScaleX(variant); }

// ---- Free functions ----

QvString* bundleResourcePath(const QvString* name) {
  return QvString::createWithStdString(Platform::bundleDirectory() + "/" + (name ? name->toStdString() : std::string()));
}

QvData* loadDataFile(const QvString* name) { return QvData::createWithContentsOfFile(bundleResourcePath(name)); }

BaseElement* createElementFromResource(int32_t id, int32_t shareActionData) {
  auto* tree = dynamic_cast<BaseElement*>(getResource(id));
  return tree ? tree->copy(true, true, shareActionData != 0) : nullptr;
}
