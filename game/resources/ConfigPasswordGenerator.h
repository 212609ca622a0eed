#pragma once

#include "game/resources/SigningSecret.h"
#include "qvframework/core/QvString.h"
#include "qvframework/resources/XmlDomLoader.h"

namespace Krel2 {

// Hands the game's configuration secret to the signed-XML loaders (store, missions,
// achievements, world map).
class ConfigPasswordGenerator : public HashedXMLDomLoader::PasswordGenerator {
 public:
  static ConfigPasswordGenerator* instance() {
    static ConfigPasswordGenerator generator;
    return &generator;
  }
  QvString* getPassword() override { return QvString::createWithUtf8(kConfigSigningSecret, -1); }
};

}  // namespace Krel2
