#include "game/Krel2Application.h"

#include <cstdio>

#include "game/debug/ContactSheet.h"
#include "game/media/MovieMgr.h"
#include "game/media/SoundMgr.h"
#include "game/menus/Krel2RootController.h"
#include "game/resources/Krel2ResourceMgr.h"
#include "qvframework/core/QvString.h"
#include "qvframework/gfx/Texture2D.h"

namespace {

int32_t contactSheetResource = -1;

}  // namespace

QvF::Application* Krel2Application::create() { return new Krel2Application(); }

void Krel2Application::showContactSheet(int32_t resourceId) { contactSheetResource = resourceId; }

void Krel2Application::onApplicationDidFinishLaunching(float width, float height) {
  SoundMgr::sourceCount = 20;
  QvF::Application::onApplicationDidFinishLaunching(width, height);
  if (contactSheetResource >= 0 && rootController) {
    ContactSheet* sheet = ContactSheet::createWithResource(contactSheetResource);
    rootController->addChild(sheet);
    const QvString* file = resourceMgr ? resourceMgr->getResourceFileName(contactSheetResource) : nullptr;
    if (sheet->texture) {
      std::printf("contact sheet of resource %d (%s): %d quads\n", contactSheetResource,
                  file ? file->toStdString().c_str() : "", sheet->texture->quadsCount);
    } else {
      std::fprintf(stderr, "krel2: resource %d is not an image that loads; the contact sheet is empty\n",
                   contactSheetResource);
    }
  }
}

void Krel2Application::onApplicationWillResignActive() {
  Krel2RootController* controller = root();
  if (controller && !controller->suspended) controller->onApplicationPause();
}

void Krel2Application::onApplicationDidBecomeActive() {
  Krel2RootController* controller = root();
  if (controller && controller->suspended) controller->onApplicationResume();
}

View* Krel2Application::createRootController() { return Krel2RootController::create()->init(); }

ResourceMgr* Krel2Application::createResourceMgr() { return (new Krel2ResourceMgr())->init(); }

QvF::SoundService* Krel2Application::createSoundMgr() { return (new SoundMgr())->init(); }

QvF::MovieService* Krel2Application::createMovieMgr() { return (new MovieMgr())->init(); }

Krel2RootController* Krel2Application::root() const { return static_cast<Krel2RootController*>(rootController); }
