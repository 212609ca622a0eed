/*
 * Rolls a number text from its old value to a new one, one character place at a time.
 * setStringWithWidth stores the target and queues the places that differ, rollNext puts a clipped
 * digit animation over the next place, and timelineFinished writes that place into the shown text
 * and starts the following roll or ends the count. A target is set exactly while a count runs, and
 * current_ holds the text reached so far. Plain text goes to the ColoredText setter directly,
 * since the overridden setter would begin another count.
 */
#include "game/play/AnimatedMoney.h"

#include <algorithm>
#include <climits>

#include "qvframework/core/QvString.h"
#include "qvframework/gfx/GLState.h"
#include "qvframework/text/FontGeneric.h"
#include "qvframework/ui/FilteredElement.h"
#include "qvframework/visual/FlashAnimation.h"
#include "qvframework/visual/PrimitiveElements.h"
#include "qvframework/visual/Timeline.h"

namespace {

// The digit under the rolling animation is drawn transparent, the rest white.
const std::u32string kHiddenMarker = U"[#00000000]";
const std::u32string kShownMarker = U"[#FFFFFF]";

// The count is clamped, so a place beyond the end of the text gives the whole text; tail gives an
// empty one there, where substr would throw.
std::u32string head(const std::u32string& s, int32_t count) {
  return s.substr(0, static_cast<std::size_t>(std::clamp<int32_t>(count, 0, static_cast<int32_t>(s.size()))));
}
std::u32string tail(const std::u32string& s, int32_t from) {
  return from < static_cast<int32_t>(s.size()) ? s.substr(static_cast<std::size_t>(from)) : std::u32string();
}
int32_t len(const std::u32string& s) { return static_cast<int32_t>(s.size()); }

}  // namespace

// Reads an optional leading minus and the digits after it, and stops at the first other character:
// "-25x" gives -25, an empty text 0. The value is capped at INT32_MAX after each digit, so a long
// text cannot overflow.
int32_t moneyValueOf(const std::u32string& text) {
  int64_t value = 0;
  bool negative = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t c = text[i];
    if (i == 0 && c == U'-') {
      negative = true;
    } else if (c >= U'0' && c <= U'9') {
      value = std::min<int64_t>(value * 10 + (c - U'0'), INT32_MAX);
    } else {
      break;
    }
  }
  return static_cast<int32_t>(negative ? -value : value);
}

AnimatedMoney* AnimatedMoney::create() { return qvAutorelease(new AnimatedMoney()); }

Text* AnimatedMoney::initWithFont(FontGeneric* newFont) {
  ColoredText::initWithFont(newFont);
  blendMode = GLState::kBlendAlpha;
  return this;
}

void AnimatedMoney::dealloc() {
  dropRollingElement();
  ColoredText::dealloc();
}

int32_t AnimatedMoney::targetValue() const { return moneyValueOf(target_ ? *target_ : current_); }

float AnimatedMoney::widthOf(const std::u32string& text) const {
  if (!font || text.empty()) return 0;
  return font->stringWidth(QvString::createWithUtf32(text.data(), len(text)));
}

float AnimatedMoney::charWidth(char32_t c) const { return font ? font->charWidth(c) : 0; }

void AnimatedMoney::setPlain(const std::u32string& text, float textWidth) {
  ColoredText::setStringWithWidth(QvString::createWithUtf32(text.data(), len(text)), textWidth);
}

// The delegates are cleared before the window is given up, so a roll that was dropped cannot
// report its end later. This also runs inside the digit's own finish callback, where the window is
// marked for removal and disabled.
void AnimatedMoney::dropRollingElement() {
  if (!rolling_) return;
  if (auto* animation = dynamic_cast<FlashAnimation*>(rollingDigit_)) animation->setTimelinesDelegate(nullptr);
  for (int32_t i = 0; i < rollingDigit_->timelinesCount(); ++i) {
    if (Timeline* timeline = rollingDigit_->getTimeline(i)) timeline->delegate = nullptr;
  }
  rolling_->markForRemoval();
  rolling_->setEnabled(false);
  rolling_ = nullptr;
  rollingDigit_ = nullptr;
}

void AnimatedMoney::setStringWithWidth(const QvString* string, float textWidth) {
  const std::u32string next = string ? string->toStdWString() : std::u32string();
  if (target_) {
    current_ = *target_;
    setPlain(current_, -1);
    target_.reset();
  }
  dropRollingElement();
  positions_.clear();
  // The first text and a text of equal value are set without a roll. Past this point the values
  // differ, so the texts do too and rollNext finds at least one place queued.
  if (current_.empty() || moneyValueOf(current_) == moneyValueOf(next)) {
    current_ = next;
    setPlain(current_, textWidth);
    return;
  }
  target_ = next;
  // The wider of the two texts sets the width for the whole count, so the layout does not change
  // with each digit.
  if (textWidth == -1) textWidth = std::max(widthOf(next), widthOf(current_));
  setPlain(current_, textWidth);
  const int32_t shorter = std::min(len(current_), len(next));
  const int32_t longer = std::max(len(current_), len(next));
  for (int32_t i = 0; i < shorter; ++i) {
    if (current_[static_cast<std::size_t>(i)] != next[static_cast<std::size_t>(i)]) positions_.push_back(i);
  }
  for (int32_t i = shorter; i < longer; ++i) positions_.push_back(i);
  up_ = moneyValueOf(next) >= moneyValueOf(current_);
  if (!up_) std::reverse(positions_.begin(), positions_.end());
  rollNext();
}

void AnimatedMoney::rollNext() {
  position_ = positions_.front();
  positions_.erase(positions_.begin());
  // From 95 to 103 the places 0, 1, 2 roll and the text passes through 15 and 10 to 103. From 103
  // to 95 they roll as 2, 1, 0, through 10 and 15. So what lies left of the place comes from the
  // larger side's text a, and the rest from b; a place b lacks rolls as a 0.
  const std::u32string& a = up_ ? *target_ : current_;
  const std::u32string& b = up_ ? current_ : *target_;
  const int32_t p = position_;
  const char32_t g = p < len(b) ? b[static_cast<std::size_t>(p)] : U'0';
  BaseElement* digit = createElementKeepingChildren(kDigitElementFile, {0});
  if (!digit) digit = FlashAnimation::create();
  // The roll passes more than one digit: only the one in the place shows.
  ScissorElementEx* window = ScissorElementEx::create();
  window->setSize(charWidth(g), height);
  window->setAnchors(CENTER, LEFT | VCENTER);
  window->setPosition(widthOf(head(a, p)) + charWidth(g) / 2, 0);
  window->addChild(digit);
  rolling_ = window;
  rollingDigit_ = digit;
  digit->setAnchors(CENTER, CENTER);
  const float zeroWidth = charWidth(U'0');
  digit->scaleX = zeroWidth > 0 ? charWidth(g) / zeroWidth : 1;
  bool rolls = false;
  for (int32_t i = 0; i < digit->timelinesCount(); ++i) {
    if (Timeline* timeline = digit->getTimeline(i)) {
      timeline->delegate = this;
      digit->playTimeline(i);
      rolls = true;
    }
  }
  addChild(window);
  std::u32string shown = head(a, p);
  if (p < len(b)) shown += kHiddenMarker + b[static_cast<std::size_t>(p)] + kShownMarker;
  shown += tail(b, p + 1);
  // In the first step of 95 to 103 this is a transparent 9 followed by a white 5.
  ColoredText::setStringWithWidth(QvString::createWithUtf32(shown.data(), len(shown)), width);
  // Without the digit animation (its file not loaded) the position is rolled at once.
  if (!rolls) timelineFinished(nullptr);
}

void AnimatedMoney::timelineFinished(Timeline* timeline) {
  // A null timeline is rollNext's own call when nothing can play; the places then follow one
  // another by recursion, and the count ends before the setter returns.
  if (!rolling_ || (timeline && timeline->owner != rollingDigit_) || !target_) return;
  dropRollingElement();
  const int32_t p = position_;
  current_ = up_ ? head(*target_, p + 1) + tail(current_, p + 1) : head(current_, p) + tail(*target_, p);
  if (!positions_.empty()) {
    setPlain(current_, width);
    rollNext();
    return;
  }
  position_ = -1;
  setPlain(current_, -1);
  // Cleared before the callbacks, so they see an idle number and may set a new one.
  target_.reset();
  if (onCountEnded) onCountEnded();
  if (onCountEndedSecond) onCountEndedSecond();
}

// Ends a running count without calling onCountEnded or onCountEndedSecond.
void AnimatedMoney::setTextWithoutAnimation(const QvString* string, float textWidth) {
  target_.reset();
  positions_.clear();
  position_ = -1;
  dropRollingElement();
  current_ = string ? string->toStdWString() : std::u32string();
  setPlain(current_, textWidth);
}

void AnimatedMoney::onViewShown() {
  if (target_) {
    const std::u32string finalText = *target_;
    setTextWithoutAnimation(QvString::createWithUtf32(finalText.data(), len(finalText)), -1);
  }
  ColoredText::onViewShown();
}
