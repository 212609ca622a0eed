// The Blitz mode's framed texts and fades, shared by the map's entry and the level's Blitz end.
#include <string>

#include "game/social/BlitzHelper.h"
#include "qvframework/core/QvString.h"
#include "qvframework/text/RichText.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/KeyFrame.h"
#include "qvframework/visual/Timeline.h"

namespace {

constexpr int32_t kFrameImage = makeImageId(226, 61);  // the left half; the right is its mirror
constexpr int32_t kFont = 110;
constexpr const char* kTextColour = "[#225681FF]";  // the frame's blue

}  // namespace

BaseElement* BlitzHelper::createFramedText(QvString* text, float widthFactor, float heightFactor) {
  BaseElement* framed = BaseElement::create();
  float halfWidth = 0, height = 0;
  if (textureOfResource(imageResourceId(kFrameImage))) {
    for (const float side : {-1.0f, 1.0f}) {
      Image* half = Image::createWithResIDQuad(kFrameImage);
      halfWidth = half->width;
      height = half->height;
      // Scaled about their centres, the halves meet in the middle of the frame.
      half->setScale(-side * widthFactor, heightFactor);
      half->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
      half->x = side * halfWidth * widthFactor / 2;
      framed->addChild(half);
    }
  }
  const float width = 2 * halfWidth * widthFactor;
  framed->setSize(width, height * heightFactor);
  const std::string markup = std::string("[c]") + kTextColour + (text ? text->toStdString() : std::string());
  RichText* label = RichText::createFittingWithImages(QvString::createWithStdString(markup), kFont, kFont, width * 0.8f,
                                                      height * heightFactor * 0.8f, 0.5f, 1.0f, {});
  label->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
  framed->addChild(label);
  return framed;
}

Timeline* BlitzHelper::createColorTimeline(float r, float g, float b, float a, float hold) {
  Timeline* fade = Timeline::createWithMaxKeyFrames(5);
  fade->loopCount = 0;
  fade->addKeyFrame(0, keyFrameType(TRACK_COLOR, TRANSITION_IMMEDIATE), r, g, b, 0);
  fade->addKeyFrame(hold, keyFrameType(TRACK_COLOR, TRANSITION_LINEAR), r, g, b, 0);
  fade->addKeyFrame(0.2f, keyFrameType(TRACK_COLOR, TRANSITION_LINEAR), r, g, b, a);
  return fade;
}
