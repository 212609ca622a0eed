/*
 * Decides when to ask for a rating, using counters kept in the preferences and an in-memory flag
 * for an open alert. countLaunch has to come first, since it stores the threshold that maybeShow
 * compares with. maybeShow only answers; show presents the alert, and the delegate then writes the
 * player's choice back to the same keys, which steers later maybeShow calls.
 */
#include "qvframework/app/ReviewRequest.h"

#include "qvframework/app/ApplicationFunctionality.h"
#include "qvframework/core/AlertPresenter.h"
#include "qvframework/core/AppConfiguration.h"
#include "qvframework/core/DeviceInfo.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvAssert.h"
#include "qvframework/core/QvString.h"

namespace {

bool alertShown = false;

Preferences* preferences() {
  QV_ASSERT(Preferences::sharedInstance);
  return Preferences::sharedInstance;
}

QvString* dontAskKey() { return U"KEY_DONT_ASK"_qs; }
QvString* showCountKey() { return U"KEY_SHOW_COUNTUP"_qs; }
QvString* dueCountKey() { return U"KEY_REVIEW_COUNTUP"_qs; }
QvString* versionKey() { return U"KEY_RATEME_VERSION"_qs; }

std::string utf8(QvString* text) { return text ? text->toStdString() : std::string(); }

}  // namespace

namespace ReviewRequest {

void countLaunch(int32_t threshold) {
  Preferences* store = preferences();
  QvString* version = QvNative::ApplicationFunctionality::getAppVersion(false);
  // An unchanged version keeps its counts and any refusal; storing the version last marks the
  // reset as done.
  if (QvString::equal(store->getString(versionKey()), version)) return;
  store->setInt(threshold, dueCountKey(), false);
  store->setInt(0, showCountKey(), false);
  store->setBool(false, dontAskKey(), false);
  store->setString(version, versionKey(), false);
}

bool maybeShow() {
  if (alertShown) return false;
  Preferences* store = preferences();
  if (store->getBool(dontAskKey())) return false;
  const int32_t due = store->getInt(dueCountKey());
  // -1 is due each time and leaves the count untouched.
  if (due == -1) return true;
  const int32_t count = store->getInt(showCountKey()) + 1;
  store->setInt(count, showCountKey(), false);
  // With a threshold of 3, the first two calls give false and the third true; later ones stay true
  // until answer 0 sets the count back to 0.
  return count >= due;
}

void show(QvString* title, QvString* message, QvString* cancelTitle, QvString* firstOtherTitle,
          QvString* secondOtherTitle, std::function<void(int32_t)> handler) {
  alertShown = true;
  ReviewRequestDelegate* delegate = ReviewRequestDelegate::newWithHandler(std::move(handler));
  Platform::Alert alert;
  alert.title = utf8(title);
  alert.message = utf8(message);
  alert.buttons = {utf8(cancelTitle), utf8(firstOtherTitle), utf8(secondOtherTitle)};
  // The raw pointer stays valid because the delegate's own reference lasts until this callback
  // releases it, so the callback must not run twice.
  presentSystemAlert(alert, [delegate](const Platform::AlertAnswer& answer) {
    delegate->alertViewDidDismissWithButtonIndex(answer.button);
  });
}

}  // namespace ReviewRequest

ReviewRequestDelegate* ReviewRequestDelegate::newWithHandler(std::function<void(int32_t)> handler) {
  auto* delegate = new ReviewRequestDelegate();
  delegate->init();
  delegate->dismissHandler = std::move(handler);
  return delegate;
}

QvString* ReviewRequestDelegate::makeReviewUrlFromAppId(QvString* appId) {
  if (QvNative::isSystemVersionBelow("7.0")) return QvString::format("appstore://reviews?id=%1", appId);
  return QvString::format("appstore://app?id=%1", appId);
}

void ReviewRequestDelegate::alertViewDidDismissWithButtonIndex(int32_t index) {
  alertShown = false;
  Preferences* store = preferences();
  if (index == 1) {
    store->setBool(true, dontAskKey(), false);
    QvNative::ApplicationFunctionality::openUrl(makeReviewUrlFromAppId(
        QvString::createWithStdString(QvF::AppConfiguration::instance().storeAppId)));
  } else if (index == 2) {
    store->setBool(true, dontAskKey(), false);
  } else if (index == 0) {
    store->setInt(0, showCountKey(), false);
  }
  // The flag and the store are settled before the handler runs, so it sees the new state. release
  // comes last because it can destroy this delegate, and the handler with it.
  if (dismissHandler) dismissHandler(index);
  release();
}
