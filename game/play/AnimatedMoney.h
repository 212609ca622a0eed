#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "qvframework/text/ColoredText.h"
#include "qvframework/visual/TimelineDelegate.h"

// A number that does not jump: a new value rolls the changed digits one after the other with a
// small digit animation ("numbers_f2p.pb" child 0), left to right when the value rises and right
// to left when it falls. A new value during a count first shows the old target at once.
class AnimatedMoney : public ColoredText, public TimelineDelegate {
 public:
  static constexpr int32_t kDigitElementFile = 84;  // "numbers_f2p.pb"

  static AnimatedMoney* create();
  Text* initWithFont(FontGeneric* font) override;
  void dealloc() override;

  // The animated setter (Text::setString reaches it with width -1).
  void setStringWithWidth(const QvString* string, float width) override;
  void setText(const QvString* string, float width) { setStringWithWidth(string, width); }
  void setTextWithoutAnimation(const QvString* string, float width);
  // A running count jumps to its target.
  void onViewShown() override;
  void timelineFinished(Timeline* timeline) override;

  bool isCounting() const { return target_.has_value(); }
  // The shown number when idle, the target while counting.
  int32_t targetValue() const;
  // Positions still to roll and the one rolling now (-1 when none).
  const std::vector<int32_t>& pendingPositions() const { return positions_; }
  int32_t rollingPosition() const { return rolling_ ? position_ : -1; }
  // The window the digit rolls in: the place's width and the text's height; it clips the roll.
  BaseElement* rollingElement() const { return rolling_; }

  // Run in this order when a count ends (the coins indicator lays itself out).
  std::function<void()> onCountEnded;
  std::function<void()> onCountEndedSecond;

 private:
  void setPlain(const std::u32string& text, float width);
  void dropRollingElement();
  void rollNext();
  float widthOf(const std::u32string& text) const;
  float charWidth(char32_t c) const;

  std::u32string current_;
  std::optional<std::u32string> target_;
  std::vector<int32_t> positions_;
  int32_t position_ = -1;
  bool up_ = true;
  BaseElement* rolling_ = nullptr;  // a child while it rolls
  BaseElement* rollingDigit_ = nullptr;  // the digit animation inside it
};

// The integer a counter text stands for (digits only; anything else reads 0).
int32_t moneyValueOf(const std::u32string& text);
