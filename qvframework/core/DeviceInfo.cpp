#include "qvframework/core/DeviceInfo.h"

#include "platform/Device.h"
#include "qvframework/core/QvString.h"

namespace QvNative {

QvString* getPreferredLanguage() {
  const std::string language = Platform::preferredLanguage();
  if (language.empty()) return nullptr;
  return QvString::createWithStdString(language)->lowercaseInPlace();
}

}  // namespace QvNative
