#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/ads/AdSystem.h"
#include "game/ads/BannerSystemManager.h"
#include "game/ads/Edition.h"
#include "game/ads/PromoConfig.h"
#include "game/media/SeamPopup.h"
#include "qvframework/visual/BaseElement.h"

// Stand-ins for the banner and promotion services: no banner server is reachable, no campaign runs.


class XMLNode;

// The result screen's box about the sibling product: recorded, shows nothing.
class PromoResultScreenBox : public BaseElement {
 public:
  static PromoResultScreenBox* create();
};

