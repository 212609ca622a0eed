#pragma once

#include "qvframework/visual/BaseElement.h"

class Image;
class QvString;
class Text;

// The badge on a power-up button, named "amount": either how many are left (a number in the big
// font) or, when none are, a mark that more can be had. Created showing neither.
class AmountContainer : public BaseElement {
 public:
  static AmountContainer* create();
  AmountContainer* init() override;

  // Hides the mark and shows the text.
  virtual void setAmountText(const QvString* text);
  // Hides the text and shows the mark.
  virtual void showIcon();
  // The same two, by the names the power list uses.
  void showText(const QvString* text) { setAmountText(text); }
  void showMark() { showIcon(); }

  Text* amountText = nullptr;  // a child
  Image* icon = nullptr;       // a child
};
