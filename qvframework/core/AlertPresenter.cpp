/*
 * Shows alerts with buttons or a text field and hands the answer to a delegate. Each show method
 * fills alert_ through prepare, then showAlertView lists the presenter as shown and posts the
 * alert to the main thread. The answer comes back through answer, which ends in
 * alertViewClickedButtonAtIndex, where the delegate is called and the presenter leaves the list.
 * That shared list decides whether a posted alert still appears and whether its answer still
 * counts, so hideAllAlerts cancels both by emptying it.
 */
#include "qvframework/core/AlertPresenter.h"

#include "qvframework/core/MainThread.h"
#include "qvframework/core/QvArray.h"

namespace {

// The presenters whose alerts are on screen.
QvArray<AlertPresenter>* shownPresenters() {
  static QvArray<AlertPresenter>* list = QvArray<AlertPresenter>::newArray();
  return list;
}

std::string utf8(QvString* text) { return text ? text->toStdString() : std::string(); }

}  // namespace

void presentSystemAlert(Platform::Alert alert, std::function<void(const Platform::AlertAnswer&)> onClosed,
                        std::function<bool()> stillWanted) {
  QvF::MainThread::post([alert = std::move(alert), onClosed = std::move(onClosed), stillWanted = std::move(stillWanted)] {
    // Asked when the posted task runs, not when it is posted, so an alert hidden in between never
    // appears.
    if (stillWanted && !stillWanted()) return;
    const Platform::AlertAnswer answer = Platform::presentAlert(alert);
    if (onClosed) onClosed(answer);
  });
}

AlertPresenter* AlertPresenter::create() { return qvAutorelease(static_cast<AlertPresenter*>((new AlertPresenter())->init())); }

void AlertPresenter::dealloc() {
  qvClear(allowedCharacters);
  qvClear(fieldText_);
  QvObject::dealloc();
}

void AlertPresenter::prepare(QvString* title, QvString* description, Delegate* listener) {
  delegate = listener;
  // Starting from a fresh alert keeps the buttons and text field of an earlier use out of this
  // one.
  alert_ = Platform::Alert();
  alert_.title = utf8(title);
  alert_.message = utf8(description);
  alertDelegateAttached_ = true;
}

void AlertPresenter::showPopupWithTitle(QvString* title, QvString* description, Delegate* listener) {
  prepare(title, description, listener);
  alert_.buttons = {"OK"};
  showAlertView();
}

void AlertPresenter::showOKCancelWithTitle(QvString* title, QvString* description, QvString* ok, QvString* cancel,
                                           Delegate* listener) {
  prepare(title, description, listener);
  // The order matters: cancel is index 0 and OK is index 1, the numbers the delegate receives.
  alert_.buttons = {utf8(cancel), utf8(ok)};
  showAlertView();
}

void AlertPresenter::showTextInputWithTitle(QvString* title, QvString* description, Delegate* listener) {
  showTextInputWithTitle(title, description, nullptr, listener);
}

void AlertPresenter::showTextInputWithTitle(QvString* title, QvString* description, QvString* hint,
                                            Delegate* listener) {
  prepare(title, description, listener);
  alert_.buttons = {"OK"};
  alert_.textField = true;
  alert_.placeholder = utf8(hint);
  qvAssign(fieldText_, QvString::createWithUtf32(U"", 0));
  fieldDelegateAttached_ = true;
  showAlertView();
}

void AlertPresenter::showAlertView() {
  if (!isShown()) shownPresenters()->addObject(this);
  // create returns an autoreleased object, so the callbacks hold a reference until the alert has
  // been answered or dropped.
  QvRef<AlertPresenter> self(this);
  presentSystemAlert(
      alert_, [self](const Platform::AlertAnswer& answer) { self->answer(answer); },
      [self] { return self->isShown(); });
}

void AlertPresenter::answer(const Platform::AlertAnswer& answer) {
  // hideAllAlerts may have run while the alert was open; its answer is then dropped.
  if (!isShown()) return;
  if (alert_.textField && answer.typed) {
    pasteIntoField(QvString::createWithStdString(*answer.typed));
    textFieldShouldReturn();
  } else {
    alertViewClickedButtonAtIndex(answer.button);
  }
}

bool AlertPresenter::isShown() const { return shownPresenters()->containsObject(this); }

void AlertPresenter::hideAllAlerts() {
  QvArray<AlertPresenter>* list = shownPresenters();
  for (AlertPresenter* presenter : *list) {
    if (!presenter) continue;
    // The click and paste handlers test these flags rather than the list, so both must be cleared
    // as well.
    presenter->alertDelegateAttached_ = false;
    presenter->fieldDelegateAttached_ = false;
  }
  list->removeAllObjects();
}

int32_t AlertPresenter::shownCount() { return shownPresenters()->count(); }

void AlertPresenter::alertViewClickedButtonAtIndex(int32_t index) {
  if (!alertDelegateAttached_) return;
  // The delegate may drop the last outside reference to this presenter.
  QvRef<AlertPresenter> keepAlive(this);
  if (alert_.textField) {
    fieldDelegateAttached_ = false;
    if (delegate) delegate->onTextEntered(fieldText_);
  } else if (delegate) {
    // Any index but 1, including -1, counts as cancel.
    delegate->onButtonClicked(index == 1 ? 1 : 0);
  }
  alertDelegateAttached_ = false;
  shownPresenters()->removeObject(this);
}

bool AlertPresenter::textFieldShouldReturn() {
  // A text prompt has a single button and passes -1, which is harmless because the text branch
  // ignores the index.
  alertViewClickedButtonAtIndex(alert_.buttons.size() > 1 ? 1 : -1);
  return true;
}

bool AlertPresenter::textFieldShouldChangeCharacters(QvRange, QvString* replacement) {
  QvString* current = fieldText_ ? fieldText_ : U""_qs;
  if (!replacement) replacement = U""_qs;
  // A custom check replaces the length limit and the character set entirely.
  if (useCustomCheck && delegate) return delegate->shouldChangeText(current, replacement);
  // The replaced range is not subtracted: a full field takes nothing more, even over a
  // selection. The limit holds with or without a character set.
  if (maxLength > 0 && maxLength < current->length() + replacement->length()) return false;
  if (!allowedCharacters) return true;
  // Every character must be allowed, or a paste would smuggle in the others.
  for (char32_t unit : replacement->text()) {
    if (allowedCharacters->text().find(unit) == std::u32string::npos) return false;
  }
  return true;
}

void AlertPresenter::pasteIntoField(QvString* text) {
  if (!fieldDelegateAttached_ || !text) return;
  const QvRange end{fieldText_ ? fieldText_->length() : 0, 0};
  // Text is taken whole or not at all; after a refusal, answer still delivers the field as it was.
  if (!textFieldShouldChangeCharacters(end, text)) return;
  qvAssign(fieldText_, QvString::stringByAppendingString(fieldText_, text));
}
