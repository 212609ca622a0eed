/*
 * Builds a complete resource bundle from the catalogue and the authored assets. Everything to be
 * made is first collected as a list of jobs, each a file name with a function that produces its
 * bytes; element, strings, map and configuration sources are read during collection, so mistakes
 * in them stop the run before any output is written. The jobs are then sorted by cost and shared
 * out among threads, which make and write the files, or take them from a base bundle where the
 * edition's overlay does not touch them. The first failure stops the run and becomes the error.
 */
#include "tools/bundle/BundleGenerator.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

#include "game/resources/SigningSecret.h"
#include "qvframework/resources/SignedXml.h"
#include "tools/bundle/ElementFiles.h"
#include "tools/bundle/art/Painter.h"
#include "tools/bundle/ImageFiles.h"
#include "tools/bundle/MapFiles.h"
#include "tools/bundle/Movies.h"
#include "tools/bundle/Sheets.h"
#include "tools/bundle/Sounds.h"
#include "tools/bundle/StringsTable.h"
#include "tools/bundle/art/ArtSheet.h"
#include "tools/catalogue/CatalogueLayout.h"

namespace Bundle {
namespace {

namespace fs = std::filesystem;

// Resource kinds of the catalogue's records.
enum Kind { kImage = 0, kFontImage = 1, kSound = 2, kMusic = 3, kData = 5, kStrings = 6, kElement = 7 };

// What each worker thread keeps for itself.
struct Worker {
  // Built inside the thread that uses it, so no two threads share a font face.
  explicit Worker(const std::string& fontPath) : face(fontPath) {}
  GlyphFace face;
};

using Bytes = std::vector<uint8_t>;

// The episodes' pictures: the size the episode feed serves to phones.
constexpr int kEpisodePictureWidth = 168;
constexpr int kEpisodePictureHeight = 128;

// One output file. The name is relative to the output directory and may start with a folder such
// as maps/.
struct Job {
  std::string fileName;
  double cost = 0;  // rough work, so that the longest jobs start first
  // Fills the bytes and returns whether that worked; the message may stay empty, and
  // generateBundle then supplies a general one. It runs on whichever worker takes the job, so what
  // it captures by reference must outlive the workers and is shared between them.
  std::function<bool(Worker*, Bytes*, std::string*)> make;
  // When a base bundle is given, jobs without this mark are not made at all but taken from there,
  // so a changed file that lacks it would come out in its base form.
  bool overlaid = false;  // the edition's overlay changes it
};

// Reads in binary, so the bytes arrive as authored. An empty file is a success with empty text;
// false means the file could not be opened.
bool readText(const fs::path& path, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream content;
  content << in.rdbuf();
  *text = content.str();
  return true;
}

// Replaces an existing file. The folder must already be there; generateBundle creates the folders
// before the workers start.
bool writeFile(const fs::path& path, const Bytes& bytes, std::string* error) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A failed open shows here too, because writing to a stream in a failed state leaves it failed.
  if (!out) {
    *error = "cannot write " + path.string();
    return false;
  }
  return true;
}

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Wraps bytes that are already finished. Cost 0 sorts these jobs behind the drawn and rendered
// ones.
Job readyJob(const std::string& fileName, Bytes bytes) {
  // Shared, because std::function must be copyable and a copy should not duplicate the content.
  auto shared = std::make_shared<Bytes>(std::move(bytes));
  return Job{fileName, 0, [shared](Worker*, Bytes* out, std::string*) {
               *out = *shared;
               return true;
             }};
}

// Cuts at the last dot only: "a.b.xml" becomes "a.b", and a name without a dot stays whole.
std::string baseNameOf(const std::string& fileName) {
  const std::size_t dot = fileName.rfind('.');
  return dot == std::string::npos ? fileName : fileName.substr(0, dot);
}

// The paid edition's own files are made only with its overlay; the free bundle never holds them.
bool inEdition(const BundleInputs& inputs, const Catalogue::Resource& r) {
  return !r.paidOnly || !inputs.overlayDirectory.empty();
}

// Compiles the element descriptions right away and queues the results. It goes over the whole
// catalogue itself, so collectJobs skips this kind in its own loop.
bool addElementJobs(const BundleInputs& inputs, const Catalogue::CatalogueData& data, std::vector<Job>* jobs,
                    std::string* error) {
  for (const Catalogue::Resource& r : data.resources) {
    if (r.absent || r.kind != kElement || !inEdition(inputs, r)) continue;
    // An element has one file, named after its first class, so the class list must not be empty.
    // The source has the same base name with .xml.
    const std::string fileName = r.fileName(r.classes.front());
    const fs::path source = fs::path(inputs.assetsDirectory) / "elements" / (baseNameOf(fileName) + ".xml");
    std::string text, binary;
    if (!readText(source, &text)) {
      *error = "no element description " + source.string() + " for " + fileName;
      return false;
    }
    if (!compileElementSource(text, source.string(), &binary, error)) return false;
    jobs->push_back(readyJob(fileName, bytesOf(binary)));
    // Marked here, because collectJobs marks only the jobs added inside its own loop and these are
    // queued before it.
    jobs->back().overlaid = r.paidOnly;
  }
  return true;
}

// The base table and the overlay both come through here, so they are checked against the same
// character sets.
bool parseStringsFile(const fs::path& source, const CharacterSetOf& characters, StringsTable* table,
                      std::string* error) {
  std::string text;
  if (!readText(source, &text)) {
    *error = "cannot read " + source.string();
    return false;
  }
  return parseStringsText(text, source.string(), characters, table, error);
}

// Builds the strings file from the base table, with the overlay's entries laid over it when there
// is one.
bool addStringsJob(const BundleInputs& inputs, const Catalogue::CatalogueData& data, const Catalogue::Resource& r,
                   std::vector<Job>* jobs, std::string* error) {
  // Finds the characters that the font of a locale can draw, or null when its font set is not in
  // the catalogue. The pointer leads into data and is valid only as long as data is.
  const CharacterSetOf characters = [&data](const std::string& locale) -> const std::u32string* {
    const auto set = data.fonts.characterSets.find(fontSetOfLanguage(locale));
    return set == data.fonts.characterSets.end() ? nullptr : &set->second;
  };
  StringsTable table;
  if (!parseStringsFile(fs::path(inputs.assetsDirectory) / "strings" / "strings.txt", characters, &table, error)) {
    return false;
  }
  if (!inputs.overlayDirectory.empty()) {
    StringsTable overlay;
    const fs::path source = fs::path(inputs.overlayDirectory) / "strings" / "strings.txt";
    if (!parseStringsFile(source, characters, &overlay, error)) return false;
    // Entries are replaced whole, with their texts for the different locales, so both tables must
    // have the same locales or texts would land under the wrong language.
    if (overlay.locales != table.locales) {
      *error = source.string() + ": its locales differ from the table's";
      return false;
    }
    // An entry known to the base table is replaced and a new one is added; entries the overlay
    // does not name keep their base texts.
    for (auto& [entry, texts] : overlay.entries) table.entries[entry] = std::move(texts);
  }
  jobs->push_back(readyJob(r.fileName(r.classes.front()), bytesOf(stringsXml(table))));
  // With an overlay the file counts as changed and is never linked from the base bundle.
  jobs->back().overlaid = !inputs.overlayDirectory.empty();
  return true;
}

// A configuration file: signed when it is authored under data/signed/.
bool addDataJob(const BundleInputs& inputs, const std::string& fileName, std::vector<Job>* jobs, std::string* error) {
  const fs::path data = fs::path(inputs.assetsDirectory) / "data";
  std::string body;
  // The signed folder is tried first, so a file that exists in both places is taken from there and
  // signed.
  if (readText(data / "signed" / fileName, &body)) {
    jobs->push_back(readyJob(fileName, bytesOf(signXmlBody(Krel2::kConfigSigningSecret, body))));
    return true;
  }
  // A file found only here goes into the bundle exactly as authored.
  if (readText(data / fileName, &body)) {
    jobs->push_back(readyJob(fileName, bytesOf(body)));
    return true;
  }
  *error = "no authored data file for " + fileName + " under " + data.string();
  return false;
}

// Queues the levels as they are and the documents from the signed folder with a signature. Both
// end up under maps/ in the bundle.
bool addMapJobs(const BundleInputs& inputs, std::vector<Job>* jobs, std::string* error) {
  std::vector<MapFile> files;
  if (!collectMapFiles((fs::path(inputs.assetsDirectory) / "levels").string(), &files, error)) return false;
  for (MapFile& file : files) jobs->push_back(readyJob("maps/" + file.name, bytesOf(file.text)));
  // The world map document, signed like the configuration.
  std::vector<MapFile> signedFiles;
  if (!collectSignedMapFiles((fs::path(inputs.assetsDirectory) / "levels" / "signed").string(), &signedFiles, error)) {
    return false;
  }
  for (MapFile& file : signedFiles) {
    jobs->push_back(readyJob("maps/" + file.name, bytesOf(signXmlBody(Krel2::kConfigSigningSecret, file.text))));
  }
  return true;
}

// The episode list as authored, and a drawn picture for each picture id it names.
bool addEpisodeJobs(const BundleInputs& inputs, std::vector<Job>* jobs, std::string* error) {
  const fs::path source = fs::path(inputs.assetsDirectory) / "episodes" / "episodes.xml";
  std::string text;
  if (!readText(source, &text)) {
    *error = "no episode list " + source.string();
    return false;
  }
  jobs->push_back(readyJob("episodes/episodes.xml", bytesOf(text)));
  // Takes only ids made of digits: image_id="12" leads to episodes/episodeimage_12.png.
  const std::regex imageId("image_id=\"([0-9]+)\"");
  for (std::sregex_iterator it(text.begin(), text.end(), imageId), end; it != end; ++it) {
    const std::string name = "episodeimage_" + (*it)[1].str();
    // The cost is the pixel count, 168 * 128 = 21504, the same measure the image sheets use.
    jobs->push_back(Job{"episodes/" + name + ".png", kEpisodePictureWidth * kEpisodePictureHeight,
                        [name](Worker*, Bytes* out, std::string*) {
                          Catalogue::ImageLayout layout;
                          // A sheet with a single quad that fills it, so the atlas drawing code
                          // can paint one standalone picture.
                          layout.quadRects.push_back(AtlasQuadRect{0, 0, kEpisodePictureWidth, kEpisodePictureHeight});
                          layout.sheetWidth = kEpisodePictureWidth;
                          layout.sheetHeight = kEpisodePictureHeight;
                          const Canvas canvas = Art::drawArtSheet(layout, name, true, Art::paintCartoonsArt);
                          *out = encodeImageFile(canvas, ".png", 0);
                          // Empty output is how a failed encoding shows; no message is set, so the
                          // general one is used.
                          return !out->empty();
                        }});
  }
  return true;
}

// The video player's close button: the popups' round red button with its cross, on its own.
void addPlayerButtonJob(std::vector<Job>* jobs) {
  constexpr int kSide = 88;
  // The whole 88 by 88 sheet is one quad, as with the episode pictures.
  jobs->push_back(Job{"close_button.png", kSide * kSide, [](Worker*, Bytes* out, std::string*) {
                        Catalogue::ImageLayout layout;
                        layout.quadRects.push_back(AtlasQuadRect{0, 0, kSide, kSide});
                        layout.sheetWidth = kSide;
                        layout.sheetHeight = kSide;
                        const Canvas canvas = Art::drawArtSheet(layout, "popup", false, [](cairo_t* cr, const Art::Quad& quad) {
                          // The quad is const, so a copy is changed: it keeps its place on the
                          // sheet, while the new index selects what the popup painter draws.
                          Art::Quad button = quad;
                          button.index = 3;  // the popups' close button
                          Art::paintPopupArt(cr, button);
                        });
                        *out = encodeImageFile(canvas, ".png", 0);
                        return !out->empty();
                      }});
}

// Gathers the jobs for the whole bundle and stops at the first error. The functions queued here
// refer to the catalogue's records, so data must stay alive and unmoved until the last job has
// run.
bool collectJobs(const BundleInputs& inputs, const Catalogue::CatalogueData& data, std::vector<Job>* jobs,
                 std::string* error) {
  if (!addElementJobs(inputs, data, jobs, error)) return false;
  if (!addMapJobs(inputs, jobs, error)) return false;
  if (!addEpisodeJobs(inputs, jobs, error)) return false;
  addPlayerButtonJob(jobs);
  for (const Catalogue::Resource& r : data.resources) {
    if (r.absent || !inEdition(inputs, r)) continue;
    // Remembers where this resource's jobs begin, so they can be marked together after the switch.
    const std::size_t firstJob = jobs->size();
    // A resource yields a file for each of its classes, with its own name and, for images and
    // fonts, its own layout.
    for (int cls : r.classes) {
      const std::string fileName = r.fileName(cls);
      switch (r.kind) {
        case kImage: {
          // Laid out now and captured by value, because this variable is gone when the job runs;
          // the record is captured by reference.
          const Catalogue::ImageLayout layout = Catalogue::layoutImage(data, r, cls);
          // Converted before multiplying, so a large sheet cannot overflow int.
          const double pixels = static_cast<double>(layout.sheetWidth) * layout.sheetHeight;
          // PVRTC output counts six times: a 1024 by 1024 sheet weighs about 6.3 million, more
          // than a movie's 3 million, and so starts earlier.
          jobs->push_back(Job{fileName, r.extension == ".pvrtc" ? 6 * pixels : pixels,
                              [&r, cls, layout](Worker* worker, Bytes* out, std::string*) {
                                const Canvas canvas = drawImageSheet(r, cls, layout, &worker->face);
                                *out = encodeImageFile(canvas, r.extension, r.pixelFormat);
                                return !out->empty();
                              }});
          break;
        }
        case kFontImage: {
          const Catalogue::FontLayout layout = Catalogue::layoutFont(data, r, cls);
          // Twice the pixel count, so a font sheet starts before a plain image of the same size.
          jobs->push_back(Job{fileName, static_cast<double>(layout.sheetWidth) * layout.sheetHeight * 2,
                              [&data, &r, layout](Worker* worker, Bytes* out, std::string*) {
                                const Canvas canvas = drawFontSheet(data, r, layout, &worker->face);
                                *out = encodePackedRaw(canvas, data.fonts.pixelFormat);
                                return !out->empty();
                              }});
          break;
        }
        case kSound:
        case kMusic: {
          const bool music = r.kind == kMusic;
          // A flat estimate, below that of a movie and above that of an image with fewer than
          // 200000 pixels.
          jobs->push_back(Job{fileName, 2e5, [&r, fileName, music](Worker*, Bytes* out, std::string*) {
                                *out = makeSoundFile(r.id, fileName, music);
                                return true;
                              }});
          break;
        }
        case kData:
          // Movies are rendered; other data files must exist among the authored assets, and a
          // missing one ends the collection.
          if (r.extension == ".mp4") {
            jobs->push_back(Job{fileName, 3e6, [fileName](Worker*, Bytes* out, std::string* message) {
                                  *out = makeBundleMovie(fileName, message);
                                  return !out->empty();
                                }});
          } else if (!addDataJob(inputs, fileName, jobs, error)) {
            return false;
          }
          break;
        case kStrings:
          if (!addStringsJob(inputs, data, r, jobs, error)) return false;
          break;
        case kElement:
          break;  // made above
        // Kind has no 4, for example; an unknown number is an error rather than a file left out
        // without notice.
        default:
          *error = "resource " + std::to_string(r.id) + " has a kind the bundle cannot make";
          return false;
      }
    }
    if (r.paidOnly) {
      // Files of the paid edition must be made here, not looked for in the base bundle.
      for (std::size_t i = firstJob; i < jobs->size(); ++i) (*jobs)[i].overlaid = true;
    }
  }
  return true;
}

// The base bundle's file, hard-linked (copied where links cannot be made).
bool linkFromBase(const BundleInputs& inputs, const std::string& fileName, std::string* error) {
  const fs::path from = fs::path(inputs.baseDirectory) / fileName;
  const fs::path to = fs::path(inputs.outputDirectory) / fileName;
  std::error_code ec;
  // A hard link cannot be created over an existing name. That there is nothing to remove is no
  // problem, and the next call sets ec anew.
  fs::remove(to, ec);
  fs::create_hard_link(from, to, ec);
  // Linking fails across file systems, for instance. The copy overwrites ec, so the test after it
  // judges the last attempt only.
  if (ec) fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
  if (ec) *error = "cannot take " + from.string() + " from the base bundle: " + ec.message();
  return !ec;
}

}  // namespace

// Returns false with the error set when anything fails; files written up to then stay in the
// output directory.
bool generateBundle(const BundleInputs& inputs, BundleReport* report, std::string* error) {
  const auto start = std::chrono::steady_clock::now();
  // The queued jobs hold references into this, so it has to live until the threads are joined.
  Catalogue::CatalogueData data;
  if (!Catalogue::loadCatalogueData(inputs.catalogueDirectory, &data, error)) return false;
  {
    // Opens the font once, up front, because the workers do not check their own faces. The block
    // closes it again before the work begins.
    GlyphFace probe(inputs.fontPath);
    if (!probe.ok()) {
      *error = "cannot open the font " + inputs.fontPath;
      return false;
    }
  }
  std::vector<Job> jobs;
  if (!collectJobs(inputs, data, &jobs, error)) return false;
  for (const Catalogue::Resource& r : data.resources) {
    // Reports image resources that have no painter, one line per resource however many classes it
    // has. The list is filled even if the run fails later.
    if (r.kind == kImage && !r.absent && inEdition(inputs, r) && !Art::painterFor(r.baseName)) {
      report->labelledPanels.push_back(std::to_string(r.id) + " " + r.baseName);
    }
  }
  // Longest first, so that a big sheet is not left for a single thread at the end. Equal costs
  // keep the order in which they were collected.
  std::stable_sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) { return a.cost > b.cost; });

  std::error_code ec;
  // Creates the output directory along the way. The second call would overwrite ec, so it runs
  // only if the first succeeded.
  fs::create_directories(fs::path(inputs.outputDirectory) / "maps", ec);
  if (!ec) fs::create_directories(fs::path(inputs.outputDirectory) / "episodes", ec);
  if (ec) {
    *error = "cannot create " + inputs.outputDirectory + ": " + ec.message();
    return false;
  }

  // Index of the next job to hand out. The atomic increment gives each job to exactly one worker.
  std::atomic<std::size_t> next{0};
  std::atomic<uint64_t> bytes{0};
  // Guards failure while the workers run.
  std::mutex failureLock;
  std::string failure;
  auto work = [&] {
    Worker worker(inputs.fontPath);
    for (std::size_t i = next++; i < jobs.size(); i = next++) {
      Bytes out;
      std::string message;
      // Without a base directory everything is made here; with one, only the marked jobs are.
      if (!inputs.baseDirectory.empty() && !jobs[i].overlaid) {
        // A linked file skips the byte count below, so the report's bytes cover only the files
        // made in this run.
        if (linkFromBase(inputs, jobs[i].fileName, &message)) continue;
        std::lock_guard<std::mutex> lock(failureLock);
        // Only the first failure is kept; later ones are often just its consequences.
        if (failure.empty()) failure = message;
        // Moves the index past the end, so the other workers finish their current job and then
        // stop.
        next = jobs.size();
        return;
      }
      bool ok = jobs[i].make(&worker, &out, &message);
      // Jobs may fail without a message, such as an encoder that returned nothing.
      if (!ok && message.empty()) message = "cannot make " + jobs[i].fileName;
      if (ok) ok = writeFile(fs::path(inputs.outputDirectory) / jobs[i].fileName, out, &message);
      if (!ok) {
        std::lock_guard<std::mutex> lock(failureLock);
        if (failure.empty()) failure = message;
        next = jobs.size();
        return;
      }
      bytes += out.size();
    }
  };
  // hardware_concurrency may return 0 when the number is unknown, hence the minimum of 1.
  const unsigned threads = inputs.threads > 0 ? static_cast<unsigned>(inputs.threads)
                                              : std::max(1u, std::thread::hardware_concurrency());
  std::vector<std::thread> pool;
  // Starts at 1 because the calling thread works as well. With 8 threads and 3 jobs, two are
  // started; with no jobs, none, and the caller's loop ends at once.
  for (unsigned t = 1; t < std::min<std::size_t>(threads, jobs.size()); ++t) pool.emplace_back(work);
  work();
  // After the joins no worker is left, so failure and bytes can be read without the lock.
  for (std::thread& thread : pool) thread.join();
  if (!failure.empty()) {
    *error = failure;
    return false;
  }
  // Counts linked files as well as made ones. These figures are set only when the whole bundle
  // succeeded.
  report->files = static_cast<int>(jobs.size());
  report->bytes = bytes;
  report->seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return true;
}

}  // namespace Bundle
