/*
 * Turns mission XML into definitions, reward tables and texts, and holds the set in force. The
 * first call of instance() registers for server configurations and reads the mission section of
 * the one at hand; without it, a load of the bundled file starts and ends in xmlLoaderFinished.
 * Both sources go through read(), which builds a whole new Content. It replaces the former one
 * before the delegate is told, so a delegate that rebuilds its missions finds the new definitions.
 */
#include "game/progress/MissionsConfig.h"

#include <cerrno>
#include <cstdlib>

#include "game/resources/SigningSecret.h"
#include "platform/Log.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/XmlDom.h"

namespace Missions {
namespace {

constexpr float kLoadTimeoutSeconds = 60.0f;

std::string nameOf(XMLNode* node) { return node && node->name ? node->name->toStdString() : std::string(); }

std::string textAttribute(XMLNode* node, const char* name) {
  QvString* text = node->getAttribute(QvString::createWithUtf8(name, -1));
  return text ? text->toStdString() : std::string();
}

// The attribute as a whole decimal number within [low, high]; absent: the fallback.
bool readNumber(XMLNode* node, const char* name, int64_t low, int64_t high, int64_t* out) {
  // Goes past textAttribute, which turns an absent attribute into an empty text: here absent
  // leaves *out alone and succeeds, while empty fails.
  QvString* text = node->getAttribute(QvString::createWithUtf8(name, -1));
  if (!text) return true;
  const std::string digits = text->toStdString();
  char* end = nullptr;
  errno = 0;
  const long long value = std::strtoll(digits.c_str(), &end, 10);
  // A text such as 12x stops at the x and fails. errno, cleared above because strtoll sets it only
  // on an error, catches numbers too large for 64 bits.
  if (digits.empty() || *end != '\0' || errno != 0 || value < low || value > high) return false;
  *out = value;
  return true;
}

bool readInt(XMLNode* node, const char* name, int32_t low, int32_t high, int32_t* out) {
  // Starts from *out, so an absent attribute writes the default back; that default is not checked
  // against the range.
  int64_t value = *out;
  if (!readNumber(node, name, low, high, &value)) return false;
  *out = static_cast<int32_t>(value);
  return true;
}

bool readMission(XMLNode* node, MissionDefinition* mission) {
  constexpr int32_t kMost = 0x7fffffff;
  int32_t once = 0;
  mission->type = textAttribute(node, "type");
  mission->descriptionKey = textAttribute(node, "description");
  mission->eventIds = eventsOfType(mission->type);
  // The first failing test ends the chain and leaves the mission half filled, so the caller must
  // drop it. A window whose start equals its end is refused too. The closing comma expression
  // yields true whether once is 0 or 1.
  return !mission->type.empty() && readInt(node, "id", 0, kMost, &mission->id) &&
         readInt(node, "target", 0, kMost, &mission->target) &&
         readInt(node, "timeLimit", 0, kMost, &mission->timeLimit) &&
         readNumber(node, "start", 0, INT64_MAX, &mission->start) &&
         readNumber(node, "end", 0, INT64_MAX, &mission->end) && mission->start < mission->end &&
         readInt(node, "countKeysOnce", 0, 1, &once) &&
         readInt(node, "rewardTable", 0, kRewardTables - 1, &mission->rewardTable) &&
         readInt(node, "parameter", 0, kMost, &mission->parameter) && (mission->countKeysOnce = once, true);
}

}  // namespace

Config& Config::instance() {
  static Config config;
  return config;
}

Config::Config() {
  ServerConfigManager* server = ServerConfigManager::instance();
  server->addDelegate(this);
  XMLNode* root = server->getConfig();
  if (XMLNode* section = root ? root->findChild(QvString::createWithUtf8(kServerSection, -1), true) : nullptr) {
    content_ = read(section);
    return;
  }
  loader_ = qvRetain(HashedXMLDomLoader::createWithPasswordGenerator(this));
  loader_->xmlDelegate = this;
  loader_->timeout = kLoadTimeoutSeconds;
  loader_->loadBundleFile(QvString::createWithUtf8(kFileName, -1));
}

Config::~Config() { qvClear(loader_); }

void Config::onServerConfigReceived(XMLNode* root) {
  XMLNode* section = root ? root->findChild(QvString::createWithUtf8(kServerSection, -1), true) : nullptr;
  // Without the section the former content stays, yet the delegate is still told.
  if (section) content_ = read(section);
  if (delegate) delegate->onConfigUpdated(root);
}

QvString* Config::getPassword() { return QvString::createWithUtf8(Krel2::kConfigSigningSecret, -1); }

void Config::xmlLoaderFinished(XMLNode* root, QvString*, bool success) {
  // A refused signature or a missing file keeps the missions as they are.
  if (!success || !root) {
    Platform::logLine(std::string(kFileName) + ": not read (missing or badly signed); no mission is configured");
    return;
  }
  content_ = read(root);
  if (delegate) delegate->onConfigUpdated(nullptr);
  loader_->xmlDelegate = nullptr;
  // The loader is the caller here, so it goes to the autorelease pool instead of being released
  // under its own running method.
  qvAutorelease(loader_);
  loader_ = nullptr;
}

std::string Config::findDescription(const std::string& key, const std::string& language) const {
  const auto found = content_.descriptions.find({key, language});
  return found == content_.descriptions.end() ? std::string() : found->second;
}

const std::vector<Rewards::Item>& Config::rewardTable(int32_t index) const {
  // Static, because the method returns a reference; one into content_ holds only until the content
  // is replaced.
  static const std::vector<Rewards::Item> none;
  return index >= 0 && index < kRewardTables ? content_.rewardTables[static_cast<std::size_t>(index)] : none;
}

Config::Content Config::read(XMLNode* section) {
  Content content;
  if (!section || !section->getChildren()) return content;
  int32_t index = 0;
  for (XMLNode* node : *section->getChildren()) {
    const std::string name = nameOf(node);
    if (name == "mission") {
      // Counts refused missions too, so the logged number is the position among the mission nodes.
      ++index;
      MissionDefinition mission;
      if (readMission(node, &mission)) {
        content.definitions.push_back(mission);
      } else {
        Platform::logLine(std::string(kFileName) + ": mission " + std::to_string(index) + " (" +
                          textAttribute(node, "id") + ") does not read; left out");
      }
    } else if (name == "rewards") {
      // -1 stands for no table attribute: readInt succeeds and keeps it, and the test below then
      // skips the node.
      int32_t table = -1;
      if (readInt(node, "table", 0, kRewardTables - 1, &table) && table >= 0) {
        content.rewardTables[static_cast<std::size_t>(table)] = Rewards::readTable(node);
      }
    } else if (name == "description" && node->getChildren()) {
      const std::string key = textAttribute(node, "key");
      for (XMLNode* text : *node->getChildren()) {
        // The child's node name is the language; a repeated key and language keeps the last text.
        if (!key.empty() && text->text) content.descriptions[{key, nameOf(text)}] = text->text->toStdString();
      }
    }
  }
  return content;
}

}  // namespace Missions
