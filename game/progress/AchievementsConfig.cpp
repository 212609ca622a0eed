/*
 * Holds the list of achievement entries, each with its pack, level and reward. On first use it
 * takes the section of the server's configuration if there is one, and otherwise starts loading
 * the bundled signed file. Both sources pass through readEntries, which leaves out malformed
 * entries, and setEntries, which replaces the whole list and then calls entriesChanged. The list
 * is kept sorted by pack and level, which forEachEntryUpTo depends on.
 */
#include "game/progress/AchievementsConfig.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <tuple>

#include "game/resources/SigningSecret.h"
#include "platform/Log.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/XmlDom.h"

namespace {

constexpr float kLoadTimeoutSeconds = 60.0f;
constexpr int32_t kPacks = 6, kLevels = 25, kMostAmount = 1000000;

// The attribute as a whole decimal number within [low, high]; absent: fallback.
bool readInt(XMLNode* node, const char* name, int32_t low, int32_t high, int32_t fallback, int32_t* out) {
  QvString* text = node->getAttribute(QvString::createWithUtf8(name, -1));
  if (!text) {
    *out = fallback;
    return true;
  }
  const std::string digits = text->toStdString();
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it on success, so an old error would have a
  // good number refused.
  errno = 0;
  const long value = std::strtol(digits.c_str(), &end, 10);
  // "12x" stops at the x and is refused. An empty text stops at its end just like a good number,
  // so it needs its own test. On refusal out is left unwritten.
  if (digits.empty() || *end != '\0' || errno != 0 || value < low || value > high) return false;
  *out = static_cast<int32_t>(value);
  return true;
}

// An absent attribute reads like an empty one, so readEntries refuses a missing id and an empty id
// alike.
std::string readText(XMLNode* node, const char* name) {
  QvString* text = node->getAttribute(QvString::createWithUtf8(name, -1));
  return text ? text->toStdString() : std::string();
}

// The server's reply holds its sections under "parameters", as the other sections are found.
XMLNode* serverSection(XMLNode* root) {
  return root ? root->findChild(QvString::createWithUtf8(Krel2AchievementsConfig::kServerSection, -1), true) : nullptr;
}

// The pack decides first and the level only within a pack: pack 1 level 24 comes before pack 2
// level 0.
bool before(const Krel2AchievementsConfig::Entry& a, const Krel2AchievementsConfig::Entry& b) {
  return std::tie(a.pack, a.level) < std::tie(b.pack, b.level);
}

}  // namespace

Krel2AchievementsConfig& Krel2AchievementsConfig::instance() {
  static Krel2AchievementsConfig config;
  return config;
}

Krel2AchievementsConfig::Krel2AchievementsConfig() {
  ServerConfigManager* server = ServerConfigManager::instance();
  // Registered whichever source is used below, so a server configuration that comes later can
  // still replace the list.
  server->addDelegate(this);
  XMLNode* config = server->getConfig();
  if (serverSection(config)) {
    onServerConfigReceived(config);
    return;
  }
  // Retained because the result arrives through xmlLoaderFinished, which lets the loader go after
  // a good read.
  loader_ = qvRetain(HashedXMLDomLoader::createWithPasswordGenerator(this));
  loader_->xmlDelegate = this;
  loader_->timeout = kLoadTimeoutSeconds;
  loader_->loadBundleFile(QvString::createWithUtf8(kFileName, -1));
}

Krel2AchievementsConfig::~Krel2AchievementsConfig() { qvClear(loader_); }

void Krel2AchievementsConfig::onServerConfigReceived(XMLNode* root) {
  // A configuration without the section leaves the present list alone, while a section with no
  // entries empties it.
  if (XMLNode* section = serverSection(root)) setEntries(readEntries(section));
}

QvString* Krel2AchievementsConfig::getPassword() { return QvString::createWithUtf8(Krel2::kConfigSigningSecret, -1); }

void Krel2AchievementsConfig::xmlLoaderFinished(XMLNode* root, QvString*, bool success) {
  // A refused signature or a missing file keeps the list as it is.
  if (!success || !root) {
    Platform::logLine(std::string(kFileName) + ": not read (missing or badly signed); the achievements keep their list");
    return;
  }
  setEntries(readEntries(root));
  loader_->xmlDelegate = nullptr;
  // The loader is the caller of this method, so it is autoreleased and not destroyed in the middle
  // of its own call.
  qvAutorelease(loader_);
  loader_ = nullptr;
}

// The pointer leads into the list and is good only until setEntries replaces it. Of entries with
// the same id, the first in pack and level order is found.
const Krel2AchievementsConfig::Entry* Krel2AchievementsConfig::findEntry(const std::string& id) const {
  for (const Entry& entry : entries_) {
    if (entry.id == id) return &entry;
  }
  return nullptr;
}

void Krel2AchievementsConfig::forEachEntryUpTo(int32_t pack, int32_t level,
                                               const std::function<void(const Entry&)>& visit) const {
  Entry bound;
  bound.pack = pack;
  bound.level = level;
  for (const Entry& entry : entries_) {
    // The bound itself is included: pack 1 level 3 visits all of pack 0 and levels 0 to 3 of pack
    // 1. Sorting lets the loop stop at the first entry beyond. visit must not replace the list
    // while it is being walked.
    if (before(bound, entry)) break;
    visit(entry);
  }
}

std::vector<Krel2AchievementsConfig::Entry> Krel2AchievementsConfig::readEntries(XMLNode* section) {
  std::vector<Entry> entries;
  if (!section || !section->getChildren()) return entries;
  int32_t index = 0;
  for (XMLNode* node : *section->getChildren()) {
    if (!node->name || node->name->toStdString() != "achievement") continue;
    // Counts refused entries too, so the number in the log is the element's place among the
    // achievements, starting from 1.
    ++index;
    Entry entry;
    entry.id = readText(node, "id");
    entry.rewardProduct = readText(node, "product");
    // One bad attribute drops the whole entry. Absent numbers take their fallbacks, so an entry
    // with only an id is pack 0, level 0 without a reward, but a product reward must name its
    // product.
    const bool read = !entry.id.empty() && readInt(node, "pack", 0, kPacks - 1, 0, &entry.pack) &&
                      readInt(node, "level", 0, kLevels - 1, 0, &entry.level) &&
                      readInt(node, "reward", kNone, kProduct, kNone, &entry.rewardKind) &&
                      readInt(node, "amount", 0, kMostAmount, 0, &entry.rewardAmount) &&
                      (entry.rewardKind != kProduct || !entry.rewardProduct.empty());
    if (!read) {
      Platform::logLine(std::string(kFileName) + ": achievement " + std::to_string(index) + " (" + entry.id +
                        ") is not an entry; left out");
      continue;
    }
    entries.push_back(entry);
  }
  // Stable, so entries of the same pack and level keep the order they were written in.
  std::stable_sort(entries.begin(), entries.end(), before);
  return entries;
}

void Krel2AchievementsConfig::setEntries(std::vector<Entry> entries) {
  std::stable_sort(entries.begin(), entries.end(), before);
  entries_ = std::move(entries);
  // Called after the new list is in place, so a listener that reads it sees the new entries.
  if (entriesChanged) entriesChanged();
}
