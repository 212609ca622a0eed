#include "qvframework/resources/ResourceMgr.h"

#include <tinyxml.h>

#include <map>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvNumber.h"
#include "qvframework/core/QvString.h"
#include "qvframework/resources/ResourceTableLookup.h"

namespace {

// A loaded strings table: per entry, its text by locale code.
class StringTable : public QvObject {
 public:
  using Entry = std::map<std::string, std::string>;

  // Null when the text is not a strings table.
  static StringTable* createWithXml(const std::string& text) {
    TiXmlBase::SetCondenseWhiteSpace(false);
    TiXmlDocument document;
    document.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
    const TiXmlElement* root = document.RootElement();
    if (document.Error() || !root || std::string(root->Value()) != "strings") return nullptr;
    auto* table = new StringTable();
    for (const TiXmlElement* s = root->FirstChildElement("s"); s; s = s->NextSiblingElement("s")) {
      Entry entry;
      for (const TiXmlElement* locale = s->FirstChildElement(); locale; locale = locale->NextSiblingElement()) {
        entry[locale->Value()] = locale->GetText() ? locale->GetText() : "";
      }
      table->entries.push_back(std::move(entry));
    }
    return qvAutorelease(table);
  }

  QvString* textAt(int32_t index, const std::string& locale) const {
    if (index < 0 || index >= static_cast<int32_t>(entries.size())) return nullptr;
    const Entry& entry = entries[static_cast<std::size_t>(index)];
    auto it = entry.find(locale);
    if (it == entry.end()) it = entry.find("en");
    return it == entry.end() ? nullptr : QvString::createWithStdString(it->second);
  }

  std::vector<Entry> entries;
};

}  // namespace

ResourceMgr* ResourceMgr::init() {
  QvObject::init();
  resources = QvArray<QvObject>::newArray();
  queue = QvArray<QvObject>::newArray();
  return this;
}

void ResourceMgr::dealloc() {
  qvClear(resources);
  qvClear(queue);
  QvObject::dealloc();
}

void ResourceMgr::setResourceTable(const ResourceTableEntry* table, int32_t count) {
  resourceTable = table;
  resourceCount = count;
}

int32_t ResourceMgr::queueResource(int32_t id) {
  queue->addObject(QvNumber::numberWithInt(id));
  return queue->count();
}

void ResourceMgr::loadQueuedResources(bool) {
  for (QvObject* number : *queue) {
    const int32_t id = static_cast<QvNumber*>(number)->intValue();
    if (id < 0 || hasResource(id)) continue;
    if (QvObject* object = loadResource(id)) resources->setObjectAtIndex(object, id);
  }
  queue->removeAllObjects();
}

QvObject* ResourceMgr::loadResource(int32_t id) {
  const ResourceVariant variant = chooseVariant(id, 0);
  if (!variant.fileName || variant.kind != RESOURCE_STRINGS) return nullptr;
  const std::string path = Platform::joinPath(Platform::bundleDirectory(), variant.fileName->toStdString());
  const std::optional<std::string> text = Platform::readFile(path);
  StringTable* table = text ? StringTable::createWithXml(*text) : nullptr;
  if (!table) Platform::logLine("resources: the strings table " + path + " is missing or unreadable");
  return table;
}

bool ResourceMgr::hasResource(int32_t id) { return id >= 0 && id <= resources->lastIndex && getResource(id); }

QvObject* ResourceMgr::getResource(int32_t id) {
  return id >= 0 && id <= resources->lastIndex ? resources->objectAtIndex(id) : nullptr;
}

QvString* ResourceMgr::getString(int32_t stringId) {
  auto* table = dynamic_cast<StringTable*>(getResource(stringId >> 16));
  if (!table) return nullptr;
  QvString* locale = Preferences::sharedInstance ? Preferences::sharedInstance->getString(U"PREFS_LOCALE"_qs) : nullptr;
  return table->textAt(stringId & 0xFFFF, locale ? locale->toStdString() : "en");
}

ResourceVariant ResourceMgr::chooseVariant(int32_t id, int32_t cls) {
  ResourceVariant variant;
  chooseResourceVariant(resourceTable, resourceCount, id, cls, currentClass, nullptr, &variant);
  return variant;
}
