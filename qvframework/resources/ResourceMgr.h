#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>

#include "qvframework/core/QvArray.h"
#include "qvframework/core/QvObject.h"
#include "qvframework/core/ResourceLookup.h"
#include "qvframework/resources/ResourceRecords.h"

class BaseElement;
class ElementFactory;
class Font;
class FontTTF;
class QvData;
class QvDictionary;
class QvNumber;
class QvString;
class Texture2D;

// Told how a loading pass goes. The calls of a background pass arrive on the loader thread.
class ResourceMgrDelegate {
 public:
  virtual ~ResourceMgrDelegate() = default;
  // A queued resource loaded and holds its object.
  virtual void onResourceLoaded(int32_t id) = 0;
  // The pass is over.
  virtual void onAllResourcesLoaded() = 0;
};

// Turns resource ids of the catalogue into loaded objects (textures with their atlas quads,
// fonts, sounds, data), choosing each id's file by resolution class. Screens queue what they
// will show and load it, on the calling thread or on a loader thread, before they show it;
// getResource never loads.
//
// A resource whose file is missing or cannot be decoded, whose id the table does not hold, or
// whose kind this build makes no object for, settles without an object: it counts towards the
// end of the pass (so a loading screen never waits for it forever) but is never reported as
// loaded. Missing and broken files are named on stderr, once per id.
class ResourceMgr : public QvObject {
 public:
  // Makes the sound object of a sound or music file (absolute path); null when the file cannot
  // be opened or decoded. The game installs it; without one, sounds settle without an object.
  using SoundFactory = QvObject* (*)(const QvString* path, int32_t id);

  ResourceMgr* init() override;
  void dealloc() override;

  // Copies n classes, tried in order when a resource has no file of the current class.
  virtual void setFallbackClasses(const int32_t* classes, int32_t n);
  // The catalogue's index (kept, not copied): entry i describes resource i, count entries.
  virtual void setResourceTable(const ResourceTableEntry* table, int32_t count);
  // Forgets the queue, both counters and the delegate; a loader thread still ending its pass
  // makes no further callbacks.
  virtual void clearQueue();
  // Unloads every queued id and empties the queue; the counters stay.
  virtual void unloadQueuedResources();
  // Appends id to the queue; returns the number queued since clearQueue.
  virtual int32_t queueResource(int32_t id);
  // Loads the queue on the calling thread (the callers pass true: textures upload at once).
  virtual void loadQueuedResources(bool uploadNow);
  // Loads the queue on a new loader thread, its images decoded ahead by helper threads
  // (ImagePrefetch); textures upload at their first draw.
  virtual void startLoadingQueuedResources();
  virtual bool isLoading() const;
  virtual bool isLoadingFinished() const;
  // Blocks the calling thread until the queue has loaded or the milliseconds have passed;
  // whether it has loaded.
  bool waitUntilLoaded(int32_t milliseconds);
  // Once the queue has loaded: uploads the next queued texture (a font's atlas too) that has not
  // been uploaded yet, so that the screen which needs them does not upload them all in its first
  // frame. Whether one was uploaded; false while loading or when none is left. Rendering thread.
  bool uploadNextQueuedTexture();
  // Share of the queue settled, 0 to 100; 100 when nothing is queued.
  virtual float getLoadingPercent() const;
  virtual bool hasResource(int32_t id) const;
  // The object loaded for id, or null; never loads.
  virtual QvObject* getResource(int32_t id) const;
  virtual int32_t indexOfResource(const QvObject* object) const;
  // Releases the object of id; other ids keep their places.
  virtual void unloadResource(int32_t id);
  // Queues each id of the -1-terminated list that is not loaded yet, in list order.
  virtual void queueResources(const int32_t* ids);
  // Unloads each id of the -1-terminated list, last to first.
  virtual void unloadResources(const int32_t* ids);
  // The file name of the variant chosen for id in resolutionClass (0: the current class, with
  // the fallbacks); null when the id has no file.
  virtual QvString* getResourceFileName(int32_t id, int32_t resolutionClass) const;
  // Names on stderr, once per id, why id has no object: it does not exist, has no file here,
  // or its file could not be loaded (with the file's name).
  void reportUnloadable(int32_t id);
  // Loads id on the calling thread (textures upload at once) unless it is loaded already, and
  // names it as above when it cannot be loaded.
  void loadNowUnlessLoaded(int32_t id);
  // Whether id was named so: its load has failed and waiting for it is in vain.
  bool wasReportedUnloadable(int32_t id);
  QvString* getResourceFileName(int32_t id) const { return getResourceFileName(id, 0); }
  // Entry (stringId & 0xFFFF) of the string table loaded as resource (stringId >> 16); null when
  // that table is not loaded.
  virtual QvString* getString(int32_t stringId) const;
  // Makes the object of id for the current class and stores it in place of any earlier one
  // (null included); returns it.
  virtual QvObject* loadResource(int32_t id, bool uploadNow);

  // The creators, one per kind; each returns an autoreleased object or null.
  virtual Texture2D* createTexture(const QvString* name, const AtlasDescriptor* atlas, float scaleX, float scaleY, int32_t id,
                                   bool uploadNow);
  virtual QvObject* createSound(const QvString* name, const void* extra, int32_t id);
  // The bitmap font of a glyph sheet: its texture, characters, kerning and whole-point spacing.
  virtual Font* createFont(const QvString* name, const FontDescriptor* font, float scaleX, float scaleY, int32_t id,
                           bool uploadNow);
  // Its faces load from their font files at the font's first use.
  virtual FontTTF* createTrueTypeFont(const TrueTypeFontDescriptor* font, bool uploadNow);
  virtual QvData* createData(const QvString* name, const void* extra);
  virtual QvObject* createStrings(const QvString* name, const void* extra);
  virtual BaseElement* createElement(const QvString* name, const bool* isXml);

  // The variant id loads from: for cls 0 the current class, then the fallbacks, then the
  // first variant. An id the table does not hold gives a variant of kind kNoResource.
  virtual ResourceVariant chooseVariant(int32_t id, int32_t cls) const;
  // The first id whose first variant is named name; -1 when none is.
  virtual int32_t indexOfFileName(const QvString* name) const;
  // Points per pixel of the variant's files: its class's scale, or the current class's for
  // files made for every class.
  virtual float getScaleX(const ResourceVariant& variant) const;
  virtual float getScaleY(const ResourceVariant& variant) const;

  // The file name of the first variant of id, whatever the class; null when there is none.
  QvString* getFirstVariantFileName(int32_t id) const;
  // Whether this build can make an object of the kind at all.
  bool canCreateKind(int32_t kind) const;

  // Loader threads still running, over every manager (a thread ends soon after its manager
  // dies or its pass ends).
  static int32_t runningLoaderThreads();

  // "key,value,key,value...": each complete pair becomes one entry (both kept as text). Null for
  // a null or empty list.
  static QvDictionary* createKerningDictionary(const QvString* pairs);

  static constexpr int32_t kNoResource = -1;  // the kind of a variant the table does not hold
  static constexpr int32_t kClassCount = 6;

  // Not retained; the screen that starts a pass sets it.
  ResourceMgrDelegate* delegate = nullptr;
  // Loaded objects by id; slots of ids not loaded are null.
  QvArray<QvObject>* resources = nullptr;
  // Builds the element trees of element resources (loaded under the loader lock, one at a time).
  ElementFactory* elementFactory = nullptr;
  // Queued ids as numbers, in queue order.
  QvArray<QvNumber>* queue = nullptr;
  // Read by the screen's thread while the loader thread counts.
  std::atomic<int32_t> queuedCount{0};
  std::atomic<int32_t> loadedCount{0};
  // Queued resources that settled without an object (see the class comment).
  std::atomic<int32_t> withoutObjectCount{0};
  const ResourceTableEntry* resourceTable = nullptr;
  int32_t resourceCount = 0;
  int32_t currentClass = RESOLUTION_320_480;
  // Ends with 0; null for none.
  int32_t* fallbackClasses = nullptr;
  float scales[kClassCount] = {1, 1, 1, 1, 1, 1};
  SoundFactory soundFactory = nullptr;

  // What a manager shares with its loader threads: whether they may go on. A thread keeps it
  // alive after the manager is gone, and a new manager starts with its own.
  struct LoaderControl {
    bool loadingAllowed = true;
    // Counts clearQueue calls: a pass whose queue was cleared has nobody left to tell.
    uint64_t queueGeneration = 0;
  };

 private:
  // Loads one queued id, counts it and tells the delegate. A background pass passes its control
  // (and holds the loader mutex around the call); nothing is counted once loading is stopped.
  void loadQueuedId(int32_t id, bool uploadNow, const LoaderControl* control);
  static void runBackgroundPass(void* pass);

  std::shared_ptr<LoaderControl> control_;
  // Signalled by loader threads each time a queued resource settles.
  std::mutex progressMutex_;
  std::condition_variable progressChanged_;
  // The queue position uploadNextQueuedTexture looks at next.
  int32_t uploadCursor_ = 0;
  // Ids named on stderr already: each is named once.
  std::mutex reportMutex_;
  std::set<int32_t> reportedIds_;
};

// The application bundle's path of a resource file.
QvString* bundleResourcePath(const QvString* name);
// The bytes of a bundle file; null when it cannot be read or is empty.
QvData* loadDataFile(const QvString* name);
// A copy of the element tree loaded as id (children and timelines included), so the loaded
// tree stays untouched as a template; null when id holds no element.
BaseElement* createElementFromResource(int32_t id, int32_t shareActionData);
