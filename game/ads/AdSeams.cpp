/*
 * Creates the autoreleased promotion box, initialised without content, and records its creation in
 * the seam log.
 */
#include "game/ads/AdSeams.h"

#include <string>

#include "game/media/SeamLog.h"
#include "qvframework/core/QvString.h"

PromoResultScreenBox* PromoResultScreenBox::create() {
  auto* box = new PromoResultScreenBox();
  box->init();
  SeamLog::record("PromoResultScreenBox", "create");
  return qvAutorelease(box);
}
