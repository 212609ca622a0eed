/*
 * Builds the one shared configuration on first use, with its defaults.
 */
#include "qvframework/core/AppConfiguration.h"

namespace QvF {

AppConfiguration& AppConfiguration::instance() {
  static AppConfiguration configuration;
  return configuration;
}

}  // namespace QvF
