#pragma once

#include <string>

#include "game/resources/SigningSecret.h"
#include "platform/FileSystem.h"
#include "qvframework/resources/SignedXml.h"

// A signed file of the bundle (bundleDir/name) with the first `from` replaced by `to`, signed
// again as the content server's copy would be; empty when the file or the text is missing.
inline std::string editedSignedCopy(const std::string& bundleDir, const std::string& name, const std::string& from,
                                    const std::string& to) {
  const std::string signedFile = Platform::readFile(bundleDir + "/" + name).value_or("");
  if (signedFile.size() <= kSignedXmlBodyOffset) return "";
  std::string body = signedFile.substr(kSignedXmlBodyOffset);
  const std::size_t at = body.find(from);
  if (at == std::string::npos) return "";
  body.replace(at, from.size(), to);
  return signXmlBody(Krel2::kConfigSigningSecret, body);
}

// The bundle's store configuration edited the same way.
inline std::string editedStoreConfig(const std::string& bundleDir, const std::string& from, const std::string& to) {
  return editedSignedCopy(bundleDir, "store.xml", from, to);
}
