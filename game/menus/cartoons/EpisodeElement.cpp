/*
 * Shows an episode's cell in two stages. Creation sizes the cell from an atlas quad and adds a
 * spinner; after that update polls the episode list each frame until the image is settled, then
 * adds either the picture or the title. Either result ends the polling.
 */
#include "game/menus/cartoons/EpisodeElement.h"

#include "game/media/BusySpinner.h"
#include "game/media/EpisodeList.h"
#include "game/menus/cartoons/CartoonsController.h"
#include "game/resources/Krel2ResourceMgr.h"
#include "qvframework/core/QvString.h"
#include "qvframework/gfx/Texture2D.h"
#include "qvframework/text/Text.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ImageQuads.h"

namespace {
constexpr int32_t kSmallFont = 110;
}

EpisodeElement* EpisodeElement::create(int32_t number) {
  auto* element = qvAutorelease(new EpisodeElement());
  element->init();
  element->number_ = number;
  const Vector size = getQuadSize(makeImageId(CartoonsController::kPlayerResource, 3));
  element->setSize(size.x, size.y);
  element->spinner_ = BusySpinner::create();
  element->spinner_->setAnchors(CENTER, CENTER);
  element->addChild(element->spinner_);
  return element;
}

void EpisodeElement::update(float dt) {
  BaseElement::update(dt);
  if (pictureShown_ || fallbackTitle_) return;
  Episode* episode = EpisodeListManager::instance()->mutableEpisode(number_);
  if (!episode) return;
  Texture2D* texture = EpisodeListManager::instance()->createPicture(episode);
  // A null texture proves nothing until the image is ready, so readiness is checked before the
  // title is chosen.
  if (!episode->isImageReady()) return;
  spinner_->visible = false;
  if (texture) {
    Image* picture = Image::createWithTexture(texture);
    picture->setAnchors(CENTER, CENTER);
    // Each axis has its own scale: a 400 x 100 picture in a 200 x 100 cell gets 0.5 and 1.
    if (picture->width > 0 && picture->height > 0) picture->setScale(width / picture->width, height / picture->height);
    addChild(picture);
    if (fallbackTitle_) fallbackTitle_->markForRemoval();
    pictureShown_ = true;
    return;
  }
  const std::string title = episode->getText(Krel2ResourceMgr::currentLanguage()->toStdString());
  // Wrapped at 1.2 of the cell's width and drawn at 0.75, so a 200 wide cell wraps at 240 and
  // shows at most about 180.
  Text* text = Text::createWithFontAlignWidth(kSmallFont, QvString::createWithStdString(title), Text::kCenter, width * 1.2f);
  text->setAnchors(CENTER, CENTER);
  text->setScale(0.75f);
  text->color = RGBAColor{0, 0, 0, 1};
  addChild(text);
  fallbackTitle_ = text;
}
