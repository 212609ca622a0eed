#include "game/store/ProductIds.h"

#include "qvframework/core/AppConfiguration.h"
#include "qvframework/core/QvString.h"

QvString* makeProductId(QvString* key, int32_t variant) {
  const QvF::AppConfiguration& configuration = QvF::AppConfiguration::instance();
  return QvString::format("%1.%2",
                          variant != 0 ? configuration.alternativeProductIdPrefix : configuration.productIdPrefix, key);
}
