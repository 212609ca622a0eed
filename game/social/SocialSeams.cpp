/*
 * Shows the review request as a popup of title and text, ignores the answer labels and reports
 * dismissal without waiting.
 */
#include "game/social/SocialSeams.h"

#include "game/media/SeamLog.h"
#include "qvframework/app/ApplicationFunctionality.h"

void ReviewRequest::show(QvString* title, QvString* text, QvString*, QvString*, QvString*,
                         const std::function<void()>& onDismissed) {
  SeamLog::record("ReviewRequest", "show");
  QvNative::ApplicationFunctionality::showPopup(title, text);
  if (onDismissed) onDismissed();
}
