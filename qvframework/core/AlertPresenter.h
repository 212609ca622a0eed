#pragma once

#include <cstdint>
#include <functional>

#include "platform/Alerts.h"
#include "qvframework/core/QvObject.h"
#include "qvframework/core/QvString.h"

namespace QvNative {
namespace ApplicationFunctionality {

// Listens to an alert of the application layer.
class SystemPopupDelegate {
 public:
  virtual ~SystemPopupDelegate() = default;
  // The field's text when a text-input alert closes, whichever way it was closed.
  virtual void onTextEntered(QvString* text) = 0;
  // A plain or OK/Cancel alert closed: 1 for the button at index 1 (OK), else 0.
  virtual void onButtonClicked(int32_t) {}
  // The filter of a text-input alert's typing, when the presenter's useCustomCheck is set.
  virtual bool shouldChangeText(QvString* /*currentText*/, QvString* /*replacement*/) { return true; }
};

}  // namespace ApplicationFunctionality
}  // namespace QvNative

// Shows a system alert when the main thread next runs its posted tasks, never inside the call
// that asks for it, and hands the answer to onClosed there. stillWanted, when given, is asked
// first: false drops the alert unseen.
void presentSystemAlert(Platform::Alert alert, std::function<void(const Platform::AlertAnswer&)> onClosed,
                        std::function<bool()> stillWanted = {});

// One system alert (plain, OK/Cancel or with a text field) and the callbacks of the alert and
// its text field, reported to a SystemPopupDelegate. A process-wide list keeps every presenter
// whose alert is on screen alive. Main thread.
class AlertPresenter : public QvObject {
 public:
  using Delegate = QvNative::ApplicationFunctionality::SystemPopupDelegate;

  static AlertPresenter* create();
  void dealloc() override;

  // One "OK" button.
  void showPopupWithTitle(QvString* title, QvString* description, Delegate* delegate);
  // cancel is the button at index 0, ok the one at index 1.
  void showOKCancelWithTitle(QvString* title, QvString* description, QvString* ok, QvString* cancel,
                             Delegate* delegate);
  // A plain text field and an "OK" button; hint is the field's placeholder.
  void showTextInputWithTitle(QvString* title, QvString* description, Delegate* delegate);
  void showTextInputWithTitle(QvString* title, QvString* description, QvString* hint, Delegate* delegate);
  // Lists the presenter and puts its alert on screen.
  void showAlertView();
  // Takes every listed alert off the screen without telling the delegates.
  static void hideAllAlerts();
  static int32_t shownCount();

  // The alert's callback: a button closed it.
  void alertViewClickedButtonAtIndex(int32_t index);
  // The text field's callbacks: Return closes the alert as if its first non-cancel button were
  // pressed (index -1 when there is none).
  bool textFieldShouldReturn();
  // The typing filter: whether replacement may replace the characters in range.
  bool textFieldShouldChangeCharacters(QvRange range, QvString* replacement);
  // Pastes text into the field through the typing filter, as the user would.
  void pasteIntoField(QvString* text);
  QvString* fieldText() const { return fieldText_; }

  // 0: no limit.
  int32_t maxLength = 0;
  // The characters the field takes; null takes any.
  QvString* allowedCharacters = nullptr;  // retained
  bool useCustomCheck = false;
  Delegate* delegate = nullptr;  // not retained

 private:
  void prepare(QvString* title, QvString* description, Delegate* listener);
  void answer(const Platform::AlertAnswer& answer);
  bool isShown() const;

  Platform::Alert alert_;
  QvString* fieldText_ = nullptr;  // retained
  bool fieldDelegateAttached_ = false;
  bool alertDelegateAttached_ = false;
};
