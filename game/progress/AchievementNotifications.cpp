/*
 * Queues achievement banners and plays them one at a time over the current screen. push has the
 * installed fabric make a view, retains it in the queue and shows it when it is alone there. When
 * its slide ends, timelineFinished takes it out and shows the next, so each banner starts the one
 * after it. A container that has a timeline marks a banner as already played, which show and
 * showPending both rely on. Without a screen a banner stays queued until a screen calls
 * showPending.
 */
#include "game/progress/AchievementNotifications.h"

#include <algorithm>
#include <vector>

#include "game/progress/Achievement.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/RoadTrace.h"
#include "qvframework/visual/KeyFrame.h"
#include "qvframework/visual/Timeline.h"
#include "qvframework/visual/View.h"

namespace {

// Held as a bare pointer, so the fabric must outlive its last use by push.
AchievementNotificationFabric* installedFabric = nullptr;

// Retained views, head first.
std::vector<AchievementNotificationView*>& queue() {
  static std::vector<AchievementNotificationView*> views;
  return views;
}

View* targetView() {
  View* root = View::rootView();
  View* screen = root ? root->getActiveChildView() : nullptr;
  if (!screen) return nullptr;
  View* child = screen->getActiveChildView();
  return child ? child : screen;
}

// Each time is the length of one leg: 0.5 seconds up, 2 at rest and 0.5 down, 3 in all. At y 0 the
// banner rests in place, and at below it is out of sight.
Timeline* slide(float x, float below) {
  using V = AchievementNotificationView;
  Timeline* timeline = Timeline::createWithMaxKeyFrames(4);
  timeline->addKeyFrame(0, keyFrameType(TRACK_POSITION, TRANSITION_IMMEDIATE), x, below);
  timeline->addKeyFrame(V::kSlideSeconds, keyFrameType(TRACK_POSITION, TRANSITION_EASE_OUT), x, 0);
  timeline->addKeyFrame(V::kStaySeconds, keyFrameType(TRACK_POSITION, TRANSITION_LINEAR), x, 0);
  timeline->addKeyFrame(V::kSlideSeconds, keyFrameType(TRACK_POSITION, TRANSITION_EASE_IN), x, below);
  return timeline;
}

}  // namespace

void AchievementNotificationView::show() {
  View* target = targetView();
  AchievementNotificationView* head = AchievementNotifications::getCurrent();
  if (!target || !head) return;
  BaseElement* container = head->getChildWithName(QvString::createWithStdString(kContainerName));
  if (!container) return;
  if (container->timelinesCount() > 0) {
    // remove gives up the queue's hold on the head, so nothing may touch it afterwards.
    AchievementNotifications::remove(head);
    return;
  }
  Timeline* timeline = slide(container->x, head->height);
  // This brings the end of the slide to timelineFinished; without it the head would stay queued
  // and block the rest.
  timeline->delegate = head;
  // Put below the edge before it joins the screen, so it is not seen in its resting place first.
  container->y = head->height;
  container->addTimelineAndPlay(timeline);
  target->addChild(head);
}

void AchievementNotificationView::timelineFinished(Timeline*) {
  // Kept to the end of the frame: the parent's update is walking its children now.
  qvAutorelease(qvRetain(this));
  // Out of the queue before the next is asked for, or getCurrent would return this banner again.
  AchievementNotifications::remove(this);
  if (AchievementNotificationView* next = AchievementNotifications::getCurrent()) next->show();
  markForRemoval();
}

void AchievementNotificationFabric::setInstance(AchievementNotificationFabric* fabric) { installedFabric = fabric; }

AchievementNotificationFabric* AchievementNotificationFabric::instance() { return installedFabric; }

AchievementNotificationView* AchievementNotifications::push(Achievement* achievement) {
  RoadTrace::achievementBanner(achievement->shortId());
  if (!installedFabric) return nullptr;
  AchievementNotificationView* view = installedFabric->create(achievement);
  if (!view) return nullptr;
  queue().push_back(qvRetain(view));
  // With others ahead it waits for timelineFinished to reach it.
  if (queue().size() == 1) view->show();
  return view;
}

void AchievementNotifications::showPending() {
  AchievementNotificationView* head = getCurrent();
  if (!head) return;
  BaseElement* container = head->getChildWithName(QvString::createWithStdString(AchievementNotificationView::kContainerName));
  if (!container) return;
  if (container->timelinesCount() == 0) return head->show();
  // Left sliding on a screen no longer shown, it would never finish and would hold up the
  // banners after it: it goes, and the next one shows here.
  if (!head->parent || head->parent == targetView()) return;
  // remove releases the queue's hold, and the head is still needed for markForRemoval.
  qvAutorelease(qvRetain(head));
  remove(head);
  head->markForRemoval();
  if (AchievementNotificationView* next = getCurrent()) next->show();
}

AchievementNotificationView* AchievementNotifications::getCurrent() { return queue().empty() ? nullptr : queue().front(); }

void AchievementNotifications::remove(AchievementNotificationView* view) {
  auto found = std::find(queue().begin(), queue().end(), view);
  // A view no longer queued is not released a second time.
  if (found == queue().end()) return;
  queue().erase(found);
  qvRelease(view);
}

int32_t AchievementNotifications::count() { return static_cast<int32_t>(queue().size()); }

void AchievementNotifications::clear() {
  for (AchievementNotificationView* view : queue()) qvRelease(view);
  queue().clear();
}
