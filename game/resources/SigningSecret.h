#pragma once

#include "qvframework/core/QvString.h"
#include "qvframework/resources/XmlDomLoader.h"

// The secret in the signatures of the game's signed configuration (world map structure, store,
// missions, achievements). The asset tools that sign our data files must use this same text;
// keep it on one line so they can read it from here.
inline constexpr char kKrel2SigningSecret[] = "krel2/cfg/3f9b6e1d-58a2-4c07-b1e4-9d0a7c25e6f8";

// Hands the secret to the signed-XML loaders.
class Krel2PasswordGenerator : public HashedXMLDomLoader::PasswordGenerator {
 public:
  static Krel2PasswordGenerator* instance() {
    static Krel2PasswordGenerator generator;
    return &generator;
  }
  QvString* getPassword() override { return QvString::createWithUtf8(kKrel2SigningSecret, -1); }
};
