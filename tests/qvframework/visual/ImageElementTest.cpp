// Image elements by image id: quads and their sizes, pre-cut frames, actions, copies, the quad
// layout helpers and the multi-drawer's entries, drawn into recording textures.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/visual/ActionData.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ImageMultiDrawer.h"
#include "qvframework/visual/ImageQuads.h"
#include "tests/qvframework/visual/ImageTestSupport.h"

namespace {

using ::testing::ElementsAre;

// Image ids pack the resource id above the low 16 bits and the quad into them, so
// makeImageId(kSheet, 3) is (5 << 16) | 3 = 327683.
constexpr int32_t kSheet = 5;  // an atlas: four quads with offsets in a 200 x 100 frame
constexpr int32_t kPlain = 6;  // a texture without quads

class ImageElementTest : public ImageTest {
 protected:
  void SetUp() override {
    // The base set-up has to come first: install() writes into the resource manager of the
    // application it creates.
    ImageTest::SetUp();
    // Rect i and offset i belong to the same quad. Quad 1, for example, is 20 x 10 and sits at
    // (40, 30) of the frame.
    sheet = install(kSheet, RecordingTexture::create(64, 64,
                                                     {{0, 0, 10, 10}, {10, 0, 20, 10}, {30, 0, 7, 4}, {0, 10, 16, 12}},
                                                     {{0, 0}, {40, 30}, {10, 20}, {100, 50}}, {200, 100}));
    plain = install(kPlain, RecordingTexture::create(24, 18, {}));
  }

  RecordingTexture* sheet = nullptr;
  RecordingTexture* plain = nullptr;
};

TEST_F(ImageElementTest, ImageIdSelectsResourceAndQuad) {
  Image* image = Image::createWithResIDQuad(makeImageId(kSheet, 3));
  EXPECT_EQ(image->texture, sheet);
  EXPECT_EQ(image->quad, 3);
  EXPECT_EQ(image->width, 16);
  EXPECT_EQ(image->height, 12);
  EXPECT_EQ(image->getImageId(), (kSheet << 16) | 3);
  EXPECT_EQ(image->getTag(), (kSheet << 16) | 3);
  // The tag starts out equal to the image id but is separate from it: after 77 is stored, the id
  // is still worked out from texture and quad.
  image->setTag(77);
  EXPECT_EQ(image->getTag(), 77);
  EXPECT_EQ(Image::getImageIdOf(image), (kSheet << 16) | 3);

  // A texture without quads: the whole of it, and no image id.
  Image* whole = Image::createWithResID(kPlain);
  EXPECT_EQ(whole->quad, -1);
  EXPECT_EQ(whole->width, 24);
  EXPECT_EQ(whole->height, 18);
  EXPECT_EQ(whole->getImageId(), -1);
  // A texture with quads starts on quad 0.
  EXPECT_EQ(Image::createWithResID(kSheet)->quad, 0);
}

TEST_F(ImageElementTest, PreCutImagesKeepTheFrameAndDrawQuadsAtTheirOffsets) {
  Image* image = Image::createWithResIDQuad(makeImageId(kSheet, 1));
  // From here the element has the size of the 200 x 100 frame instead of the quad's 20 x 10, and
  // draw() adds the quad's offset to the position: 300 + 40 = 340 and 400 + 30 = 430.
  image->setDrawPreCutSize();
  image->setPosition(300, 400);
  EXPECT_EQ(image->width, 200);
  EXPECT_EQ(image->height, 100);
  image->draw();
  image->setDrawQuad(3);
  EXPECT_EQ(image->width, 200);  // the size stays the frame's
  image->draw();
  // ElementsAre checks the number and order of the draws too. Quad 3 lands at 300 + 100 = 400 and
  // 400 + 50 = 450, its own 16 x 12 in size.
  EXPECT_THAT(sheet->draws, ElementsAre(DrawnPiece{"quad 1", {10, 0, 20, 10}, {340, 430, 360, 440}},
                                        DrawnPiece{"quad 3", {0, 10, 16, 12}, {400, 450, 416, 462}}));

  // Without the frame the quad is drawn at the element's corner.
  Image* plainQuad = Image::createWithResIDQuad(makeImageId(kSheet, 1));
  plainQuad->setPosition(300, 400);
  // The recording texture collects draws for as long as it lives, so the two above must go before
  // this one is checked alone.
  sheet->draws.clear();
  plainQuad->draw();
  EXPECT_THAT(sheet->draws, ElementsAre(DrawnPiece{"quad 1", {10, 0, 20, 10}, {300, 400, 320, 410}}));
}

TEST_F(ImageElementTest, TransparentImagesDrawOnlyTheirChildren) {
  Image* parent = Image::createWithResIDQuad(makeImageId(kSheet, 0));
  // Alpha alone decides here: red is 1, yet the parent's own quad is skipped.
  parent->color.a = 0;
  parent->color.r = 1;
  Image* child = Image::createWithResID(kPlain);
  child->color.a = 1;
  // With this off the child is drawn with its own alpha of 1 rather than the parent's 0.
  parent->passColorToChildren = false;
  parent->addChild(child);
  parent->draw();
  EXPECT_TRUE(sheet->draws.empty());
  EXPECT_EQ(plain->draws.size(), 1u);
}

TEST_F(ImageElementTest, ImagesOfResourcesNotLoadedAreEmpty) {
  // Nothing was installed under id 40, so the lookup yields no texture and the image gets size 0.
  Image* image = Image::createWithResIDQuad(makeImageId(40, 2));
  EXPECT_EQ(image->texture, nullptr);
  EXPECT_EQ(image->width, 0);
  Image* child = Image::createWithResID(kPlain);
  image->addChild(child);
  // Neither this call nor draw() may rely on a texture being there, and the children must still be
  // drawn.
  image->setDrawPreCutSize();
  image->draw();
  EXPECT_EQ(plain->draws.size(), 1u);
}

TEST_F(ImageElementTest, SetDrawQuadActionAndCopies) {
  Image* image = Image::createWithResIDQuad(makeImageId(kSheet, 0));
  // The parameter is cut to a whole number, not rounded: 2.9 picks quad 2, which is 7 wide.
  EXPECT_TRUE(image->handleAction(ActionData::create(AC_SDQ, 2.9f, 0, 0, 0)));
  EXPECT_EQ(image->quad, 2);
  EXPECT_EQ(image->width, 7);
  // A parameter no integer holds (damaged element data) names no quad: the image keeps its own.
  for (const float p0 : {NAN, INFINITY, -1e10f, 3e9f}) {
    EXPECT_TRUE(image->handleAction(ActionData::create(AC_SDQ, p0, 0, 0, 0)));
    EXPECT_EQ(image->quad, 2) << p0;
  }
  EXPECT_TRUE(image->handleAction(ActionData::create(AC_SV, 0, 0, 0, 0)));
  EXPECT_FALSE(image->visible);
  // An unknown action code returns false, which tells the caller that nobody handled it.
  EXPECT_FALSE(image->handleAction(ActionData::create(99, 0, 0, 0, 0)));

  image->setDrawPreCutSize();
  image->setPosition(5, 6);
  image->addChild(Image::createWithResID(kPlain));
  // The copy shares the texture and holds exactly one reference of its own. The child draws from
  // the other texture, so it does not disturb this count.
  const int32_t before = sheet->count;
  auto* copy = dynamic_cast<Image*>(image->copy(true, true, false));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(sheet->count, before + 1);
  EXPECT_EQ(copy->quad, 2);
  EXPECT_TRUE(copy->preCutSize);
  // The copy takes over the frame size, not the 7 units of quad 2.
  EXPECT_EQ(copy->width, 200);
  EXPECT_EQ(copy->x, 5);
  EXPECT_EQ(copy->childrenCount(), 1);
  EXPECT_EQ(copy->getImageId(), makeImageId(kSheet, 2));
}

TEST_F(ImageElementTest, QuadLayoutHelpers) {
  const int32_t small = makeImageId(kSheet, 2);  // 7 x 4 at (10, 20)
  const int32_t big = makeImageId(kSheet, 3);    // 16 x 12 at (100, 50)
  struct Case {
    int32_t alignment;
    Vector expected;
  };
  // Flags add up from the quad's top left corner: BOTTOM | VCENTER gives 20 + 4 + 2 = 26. Halves
  // come out rounded up: CENTER gives 10 + 3.5 = 13.5, so 14, and RIGHT | HCENTER gives 10 + 7 +
  // 3.5 = 20.5, so 21.
  const Case cases[] = {
      {BaseElement::LEFT | BaseElement::TOP, {10, 20}},
      {BaseElement::RIGHT | BaseElement::HCENTER, {21, 20}},
      {BaseElement::BOTTOM, {10, 24}},
      {BaseElement::CENTER, {14, 22}},
      {BaseElement::BOTTOM | BaseElement::VCENTER, {10, 26}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alignment);
    const Vector aligned = getQuadOffsetAligned(small, c.alignment);
    EXPECT_EQ(aligned.x, c.expected.x);
    EXPECT_EQ(aligned.y, c.expected.y);
  }
  EXPECT_EQ(getQuadCenter(small).x, 14);
  EXPECT_EQ(getQuadCenter(small).y, 22);
  // The result runs from the first quad to the second: 100 - 10 = 90 and 50 - 20 = 30.
  EXPECT_EQ(getRelativeQuadOffset(small, big).x, 90);
  EXPECT_EQ(getRelativeQuadOffset(small, big).y, 30);
  // -1 stands for the whole frame: from its corner, the offset itself; to its centre, the rest.
  EXPECT_EQ(getRelativeQuadPosition(-1, 0, big, 0).x, 100);
  EXPECT_EQ(getRelativeQuadPosition(-1, 0, big, 0).y, 50);
  // The frame's centre is (100, 50), which is also the corner of this quad, so nothing remains
  // between them.
  EXPECT_EQ(getRelativeQuadPosition(big, 0, -1, BaseElement::CENTER).x, 0);
  EXPECT_EQ(getRelativeQuadPosition(big, 0, -1, BaseElement::CENTER).y, 0);
  EXPECT_EQ(getResourceFrameSize(kSheet).x, 200);
  // Failed lookups answer with a zero size instead of stopping, so callers must expect 0.
  EXPECT_EQ(getQuadSize(makeImageId(kSheet, 9)).x, 0);  // a quad the atlas lacks
  EXPECT_EQ(getQuadSize(makeImageId(41, 0)).x, 0);      // a resource not loaded

  BaseElement* e = BaseElement::create();
  setPositionToQuadCenter(e, small);
  EXPECT_EQ(e->x, 14);
  EXPECT_EQ(e->anchor, BaseElement::CENTER);
  // Each quad is taken at its own alignment: the big one's bottom is (100, 62), the small one's
  // right is (17, 20), and the difference is (83, 42). The same two alignments become the parent
  // anchor and the anchor.
  setPositionRelativeAlignedWithAnchor(e, small, BaseElement::RIGHT, big, BaseElement::BOTTOM, 1);
  EXPECT_EQ(e->x, 83);
  EXPECT_EQ(e->y, 42);
  EXPECT_EQ(e->parentAnchor, BaseElement::RIGHT);
  EXPECT_EQ(e->anchor, BaseElement::BOTTOM);

  // The 200 x 100 frame centred on a taller screen (640 x 1136 pixels, fit: 88 above and below).
  ScreenSizeMgr::instance().setScreenSize(640, 1136);
  centerImageOnQuad(e, kSheet, big);
  // 220 is (640 - 200) / 2 and 518 is (1136 - 100) / 2, the centred frame's corner in pixels. Less
  // the screen offset and plus the quad's offset, this gives (320, 480).
  EXPECT_EQ(e->x, 100 - 0 + 220);
  EXPECT_EQ(e->y, 50 - 88 + 518);
}

TEST_F(ImageElementTest, MirroredImagesMeetAtTheCentre) {
  const int32_t id = makeImageId(kSheet, 1);  // 20 x 10
  // The mirrored half doubles the width, 2 x 20 = 40, and leaves the height alone. The flip is a
  // scale of -1 on the second child.
  BaseElement* pair = createSymmetricImage(id);
  EXPECT_EQ(pair->width, 40);
  EXPECT_EQ(pair->height, 10);
  // A fatal check, because the lines below dereference both children.
  ASSERT_EQ(pair->childrenCount(), 2);
  EXPECT_EQ(pair->getChild(0)->anchor, BaseElement::RIGHT | BaseElement::TOP);
  EXPECT_EQ(pair->getChild(1)->scaleX, -1);
  EXPECT_EQ(pair->getChild(1)->parentAnchor, BaseElement::HCENTER | BaseElement::TOP);

  BaseElement* four = createFourQuadrantImage(id);
  ASSERT_EQ(four->childrenCount(), 4);
  // The last quadrant is mirrored along both axes.
  EXPECT_EQ(four->getChild(3)->scaleX, -1);
  EXPECT_EQ(four->getChild(3)->scaleY, -1);
  EXPECT_EQ(four->getChild(0)->parentAnchor, BaseElement::CENTER);
}

TEST_F(ImageElementTest, MultiDrawerEntriesGrowClearedAndKeepTheirColours) {
  ImageMultiDrawer* drawer = ImageMultiDrawer::createWithTexture(sheet, 3);
  drawer->setQuad(0, 1, 2, 0);
  // Index 5 does not fit the capacity of 3, so this call grows the drawer. Entries set earlier are
  // lost, so reserve the capacity before filling or fill everything again.
  drawer->setQuad(1, 100, 200, 5);  // quad 1: 20 x 10 at offset (40, 30)
  EXPECT_EQ(drawer->capacity, 6);
  EXPECT_EQ(drawer->vertexQuads[0].bottomRight.x, 0);  // growing cleared the earlier entries
  // Position plus quad offset gives the corner, 100 + 40 = 140 and 200 + 30 = 230. The quad's 20 x
  // 10 gives the opposite one.
  const Quad& v = drawer->vertexQuads[5];
  EXPECT_EQ(v.topLeft.x, 140);
  EXPECT_EQ(v.topLeft.y, 230);
  EXPECT_EQ(v.bottomRight.x, 160);
  EXPECT_EQ(v.bottomRight.y, 240);
  EXPECT_EQ(drawer->texCoordQuads[5].topLeft.x, sheet->quadTexCoords[1].topLeft.x);

  ImageMultiDrawerWithColors* colored = ImageMultiDrawerWithColors::createWithTexture(sheet, 2);
  colored->colors[1] = RGBAColor{0.5f, 0.25f, 0, 1};
  // Unlike the quads, colours survive growth, and the added entries start with red at 1.
  colored->setCapacity(4);
  EXPECT_EQ(colored->colors[1].g, 0.25f);
  EXPECT_EQ(colored->colors[3].r, 1);
  EXPECT_EQ(colored->vertexQuads.size(), 4u);
}

}  // namespace
