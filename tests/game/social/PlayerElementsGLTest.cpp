// The players' pictures and names as the screens show them: the busy wheel until a picture is
// settled, the stored photo once it is, the name once known; and an element keeps drawing its
// own player whatever becomes of the list that handed it over.
// Regenerate the goldens with KREL2_UPDATE_GOLDEN=1 (tests/support/GoldenImage.h).
#include <gtest/gtest.h>

#include "game/resources/ResourceIds.h"
#include "game/social/BlitzServer.h"
#include "game/social/PlayerElements.h"
#include "game/social/Players.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "qvframework/core/MainThread.h"
#include "qvframework/core/QvString.h"
#include "qvframework/gfx/Texture2D.h"
#include "qvframework/visual/Image.h"
#include "tests/game/BundleGLTestSupport.h"
#include "tests/game/menus/PopupTapping.h"
#include "tests/support/GoldenImage.h"
#include "tools/server/AvatarPicture.h"

namespace {

using PopupTapping::run;

class PlayerElementsGLTest : public BundleGLTest {
 protected:
  void SetUp() override {
    GLEngineTest::SetUp();
    if (!gl.valid()) return;
    openBundle({STRINGS_TABLE, FONT_SMALL, IMAGE_PROCESSING_ASSETS, IMAGE_BLITZ_AVATARS});
    BlitzServer::setUrl("");
  }
  // The photo the reference service draws for the id, stored as a player of the kind ("gcimage_"
  // or "friendimage_") finds it.
  static void storePhoto(const std::string& kind, const std::string& id) {
    ASSERT_TRUE(Platform::writeFileAtomically(Platform::cachesDirectory() + "/" + kind + makeSafeFileName(id),
                                              drawAvatarPng(id, 64, 64)));
  }
  // The file the element's picture was read from; empty for a picture of no file.
  static std::string pictureFile(const AvatarElement* element) {
    auto* image = dynamic_cast<Image*>(element->picture);
    auto* texture = image ? dynamic_cast<FileTexture2D*>(image->texture) : nullptr;
    return texture && texture->path ? texture->path->toStdString() : "";
  }
};

TEST_F(PlayerElementsGLTest, TheWheelTurnsUntilThePictureIsSettledAndTheNameFillsIn) {
  KREL2_REQUIRE_GL(gl);
  BaseElement* screen = BaseElement::create();
  screen->setSize(640, 960);
  QvRef<BaseElement> keep(screen);

  // No network address: the friend's download never answers, the wheel keeps turning.
  std::shared_ptr<FacebookPlayer> waiting = FacebookPlayer::create();
  waiting->initWithIdAndName("100009", "Nobody Yet");
  std::shared_ptr<GameCenterPlayer> known = GameCenterPlayer::create();
  storePhoto("gcimage_", "G:123");
  known->initWithIdAlias("G:123", "Chompy Fan");

  AvatarElement* spinning = AvatarElement::create(waiting);
  AvatarElement* photo = AvatarElement::create(known);
  NameElement* name = NameElement::create(known);
  spinning->x = 200, spinning->y = 100;
  photo->x = 300, photo->y = 100;
  name->setAnchor(BaseElement::LEFT | BaseElement::VCENTER);
  name->x = 340, name->y = 100;
  for (BaseElement* e : {static_cast<BaseElement*>(spinning), static_cast<BaseElement*>(photo),
                         static_cast<BaseElement*>(name)}) {
    e->parentAnchor = BaseElement::LEFT | BaseElement::TOP;
    screen->addChild(e);
  }
  run(screen, 10);
  EXPECT_EQ(spinning->picture, nullptr);
  EXPECT_TRUE(spinning->spinner->visible);
  EXPECT_NE(photo->picture, nullptr);
  EXPECT_FALSE(photo->spinner->visible);
  EXPECT_EQ(pictureFile(photo), known->avatarPath());
  EXPECT_EQ(name->getString()->toStdString(), "Chompy Fan");
  gl.beginFrame();
  screen->draw();
  EXPECT_TRUE(matchesGolden(gl, {150, 50, 400, 100}, KREL2_GAME_GOLDEN_DIR, "player_elements.png"));
}

// The friends' list is rebuilt (or the player logs out) while a leaderboard still shows a
// friend: the element keeps its own player, so it neither reads a freed one nor shows the face of
// whoever came next.
TEST_F(PlayerElementsGLTest, AnElementOutlivingItsListKeepsDrawingItsOwnPlayer) {
  KREL2_REQUIRE_GL(gl);
  std::shared_ptr<FacebookPlayer> ada = FacebookPlayer::create();
  storePhoto("friendimage_", "100001");
  ada->initWithIdAndName("100001", "Ada Green");
  QvRef<AvatarElement> avatar(AvatarElement::create(ada));
  QvRef<NameElement> name(NameElement::create(ada));
  const std::string adaFile = ada->avatarPath();
  std::weak_ptr<FacebookPlayer> held = ada;
  ada.reset();  // the list lets go
  ASSERT_FALSE(held.expired()) << "the elements share the player";

  // The next friends arrive in the list's place, with pictures of their own.
  std::vector<std::shared_ptr<FacebookPlayer>> next;
  for (const char* id : {"100002", "100003"}) {
    next.push_back(FacebookPlayer::create());
    storePhoto("friendimage_", id);
    next.back()->initWithIdAndName(id, id);
  }
  run(avatar.get(), 5);
  run(name.get(), 5);
  EXPECT_EQ(pictureFile(avatar.get()), adaFile);
  EXPECT_EQ(name->getString()->toStdString(), "Ada Green");

  // A player whose photo is still on its way when everybody lets go of it: the answer lands on
  // a live player, and the player goes with the last element.
  BlitzServer::setUrl("http://127.0.0.1:9");  // nothing listens: the answer is a failure
  Image* face = Image::createWithResIDQuad(makeImageId(IMAGE_BLITZ_AVATARS, 0));
  std::shared_ptr<GameCenterPlayer> gus = GameCenterPlayer::create();
  gus->initWithIdFallback("G:9", "Gus", face);
  QvRef<AvatarElement> late(AvatarElement::create(gus));
  std::weak_ptr<GameCenterPlayer> gusHeld = gus;
  gus.reset();
  for (int i = 0; i < 2000 && !late->picture; ++i) {
    QvF::MainThread::runPending();
    run(late.get(), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(late->picture, face) << "the default face after the failed download";
  late = nullptr;
  QvAutoreleasePool::drainAndRelease();
  EXPECT_TRUE(gusHeld.expired());
}

}  // namespace
