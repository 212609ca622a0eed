/*
 * Notes that a server configuration arrived and reads the lowest Blitz version from it; without
 * the entry or its attribute, minimumVersion keeps its value.
 */
#include "game/social/BlitzConfig.h"

#include <cstdlib>

#include "qvframework/core/QvString.h"
#include "qvframework/core/XmlDom.h"

BlitzConfig& BlitzConfig::instance() {
  static BlitzConfig config;
  return config;
}

void BlitzConfig::onServerConfigReceived(XMLNode* root) {
  received = true;
  // A null root still counts as an arrival.
  if (!root) return;
  XMLNode* entry = root->findChild(QvString::createWithUtf8("min_blitz_version_AppleAppStore", -1), true);
  QvString* value = entry ? entry->getAttribute(QvString::createWithUtf8("val", -1)) : nullptr;
  if (value) minimumVersion = static_cast<int32_t>(std::strtol(value->toStdString().c_str(), nullptr, 10));
}
