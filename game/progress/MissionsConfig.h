#pragma once

#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "game/progress/MissionDefinition.h"
#include "game/progress/Rewards.h"
#include "game/social/ServerConfigManager.h"
#include "qvframework/resources/XmlDomLoader.h"

class XMLNode;

namespace Missions {

// Told when a new server configuration arrived (the manager rebuilds its missions).
class ConfigDelegate {
 public:
  virtual ~ConfigDelegate() = default;
  virtual void onConfigUpdated(XMLNode* root) = 0;
};

// The configured missions, their three reward tables and their texts: from the server
// configuration's "missions_config" section when it has one, else from the bundle's signed
// "missions_config.xml" (the form is in assets/README.md).
class Config : public ServerConfigManagerDelegate,
               public HashedXMLDomLoader::PasswordGenerator,
               public XMLDomLoaderDelegate {
 public:
  static constexpr const char* kFileName = "missions_config.xml";
  static constexpr const char* kServerSection = "missions_config";

  struct Content {
    std::vector<MissionDefinition> definitions;
    std::array<std::vector<Rewards::Item>, kRewardTables> rewardTables;
    std::map<std::pair<std::string, std::string>, std::string> descriptions;  // (key, language) -> text
  };

  static Config& instance();

  void onServerConfigReceived(XMLNode* root) override;
  QvArray<QvString>* getServerConfigParams() override { return nullptr; }
  QvString* getPassword() override;
  void xmlLoaderFinished(XMLNode* root, QvString* url, bool success) override;

  // The text under the key in that language; empty for none.
  std::string findDescription(const std::string& key, const std::string& language) const;
  const std::vector<Rewards::Item>& rewardTable(int32_t index) const;

  // A section's content; a mission that does not read (an unknown reward table, a window that
  // ends before it starts) is left out and said.
  static Content read(XMLNode* section);
  void setContent(Content content) { content_ = std::move(content); }

  const std::vector<MissionDefinition>& definitions() const { return content_.definitions; }
  ConfigDelegate* delegate = nullptr;  // not retained

 private:
  Config();
  ~Config() override;

  Content content_;
  HashedXMLDomLoader* loader_ = nullptr;  // retained while a load runs
};

}  // namespace Missions
