/*
 * Holds the active missions and carries each game event to them: report() wraps the numbers,
 * processEvent() hands them to every mission, and a mission that has just completed is announced
 * to the delegates and by a sliding notice. The notices wait in a queue and are shown one at a
 * time, each started when the one before it ends or by update(). update() also trims, removes and
 * adds missions, so it has to be called regularly. A collected mission leaves in three steps:
 * collectReward(), markRewardedReviewed(), then the next update().
 */
#include "game/progress/Missions.h"

#include <algorithm>
#include <limits>
#include <string>

#include "game/media/SeamLog.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/RoadTrace.h"
#include "qvframework/visual/BaseElement.h"
#include "qvframework/visual/Timeline.h"
#include "qvframework/visual/Track.h"

namespace Missions {
namespace {

constexpr std::size_t kMostMissions = 3;
constexpr float kNoticeSlide = 0.5f, kNoticeStay = 2.0f;
constexpr const char32_t* kNoticeName = U"MissionNotifContainer";

// Splits the key the opposite way to report(): halves 5 and 2 make 0x200000005 and come back as
// {5, 2}.
Event eventOf(int32_t eventId, const EventArg& argument) {
  const auto key = static_cast<uint64_t>(argument.key);
  return Event{eventId, {static_cast<uint32_t>(key), static_cast<uint32_t>(key >> 32)}, argument.getValue(),
               argument.isFloat()};
}

// Exact comparison is fine for the value: a double holds every int32 and every float without
// rounding.
bool sameEvent(const Event& a, const Event& b) {
  return a.id == b.id && a.key[0] == b.key[0] && a.key[1] == b.key[1] && a.value == b.value && a.isFloat == b.isFloat;
}

// Cuts off the fraction, so 0.999 reads as 99. Takes a non-const mission because getProgress may
// clear a count whose time ran out.
std::string percentOf(MissionInstance& mission) {
  return std::to_string(static_cast<int32_t>(mission.getProgress() * 100.0f));
}

}  // namespace

void report(int32_t eventId, int32_t value, uint32_t key0, uint32_t key1) {
  EventArgInt argument;
  // Widened to 64 bits before the shift; shifting a 32-bit number by 32 is undefined.
  argument.key = static_cast<int64_t>((static_cast<uint64_t>(key1) << 32) | key0);
  argument.value = value;
  Manager::instance().processEvent(eventId, argument);
}

Manager& Manager::instance() {
  static Manager manager;
  return manager;
}

Manager::Manager() {
  Config::instance().delegate = this;
  rebuildMissions();
}

void Manager::onConfigUpdated(XMLNode*) { rebuildMissions(); }

// Replaces all mission objects, so no pointer or reference to one may be kept across a
// configuration update. Counts come back from the saved state; stars of a level in play do not.
// The delegates are not told.
void Manager::rebuildMissions() {
  while (!missions.empty()) missions.pop_back();
  for (const MissionDefinition& definition : Config::instance().definitions()) {
    if (!MissionInstance::isInTimeWindow(definition)) continue;
    std::unique_ptr<MissionInstance> mission = MissionInstance::create(definition);
    if (!mission->cancelled) missions.push_back(std::move(mission));
  }
}

void Manager::processEvent(int32_t eventId, const EventArg& argument) {
  for (std::size_t i = 0; i < missions.size(); ++i) {
    MissionInstance& mission = *missions[i];
    const bool wasCompleted = mission.isCompleted();
    // The raw bits, whatever the kind. Compared together with useInt, they show a change in a
    // float count just as well.
    const int32_t before = mission.getValue().asInt();
    const bool beforeInt = mission.getValue().useInt;
    mission.handleEvent(eventId, argument);
    if (RoadTrace::isOn() && (mission.getValue().asInt() != before || mission.getValue().useInt != beforeInt)) {
      RoadTrace::line("mission " + std::to_string(mission.getDefinition().id) + " progress " + percentOf(mission));
    }
    // Only the step from open to completed is announced, so later events do not repeat the notice.
    if (!wasCompleted && mission.isCompleted()) announceCompleted(mission);
  }
  record(eventOf(eventId, argument));
}

void Manager::announceCompleted(const MissionInstance& mission) {
  RoadTrace::line("mission " + std::to_string(mission.getDefinition().id) + " completed");
  // Walks a copy, so a delegate may add or remove delegates during the call. One removed in this
  // round is still called if its turn has not come.
  for (ManagerDelegate* delegate : std::vector<ManagerDelegate*>(delegates)) delegate->onMissionCompleted();
  BaseElement* content = makeNotice ? makeNotice(MissionInstance::getDescription(mission.getDefinition())) : nullptr;
  if (!content) return;
  BaseElement* notice = BaseElement::create();
  notice->setAnchors(BaseElement::HCENTER | BaseElement::BOTTOM, BaseElement::HCENTER | BaseElement::BOTTOM);
  notice->setSize(content->width, content->height);
  content->setName(QvString::createWithUtf32(kNoticeName, -1));
  // Placed within the holder: without a parent anchor its slide would run from the screen's
  // top-left corner instead.
  content->setAnchors(BaseElement::LEFT | BaseElement::TOP, BaseElement::LEFT | BaseElement::TOP);
  notice->addChild(content);
  // The queue holds its own reference until the notice has a parent or clear() drops it.
  notificationQueue.push_back(qvRetain(notice));
  if (!showingNotification) showingNotification = showNextNotification();
}

// The result becomes showingNotification. Without a view the notice stays queued and false is
// returned, so update() tries again later.
bool Manager::showNextNotification() {
  BaseElement* view = noticeView ? noticeView() : nullptr;
  if (!view || notificationQueue.empty()) return false;
  BaseElement* notice = notificationQueue.front();
  notificationQueue.pop_front();
  BaseElement* content = notice->getChildWithName(QvString::createWithUtf32(kNoticeName, -1));
  // y runs from h to 0 and back, and x stays where it was. At h the content lies one full notice
  // height below its place in the holder.
  const float x = content ? content->x : 0.0f, h = notice->height;
  // Key frames hold the time since the previous one: up 0.5 s, 2 s still, down 0.5 s.
  Timeline* slide = Timeline::createWithMaxKeyFrames(4);
  slide->addKeyFrame(0.0f, keyFrameType(TRACK_POSITION, TRANSITION_IMMEDIATE), x, h);
  slide->addKeyFrame(kNoticeSlide, keyFrameType(TRACK_POSITION, TRANSITION_EASE_OUT), x, 0);
  slide->addKeyFrame(kNoticeStay, keyFrameType(TRACK_POSITION, TRANSITION_IMMEDIATE), x, 0);
  slide->addKeyFrame(kNoticeSlide, keyFrameType(TRACK_POSITION, TRANSITION_EASE_IN), x, h);
  // Brings the end of the slide to timelineFinished, which starts the next notice.
  slide->delegate = this;
  if (content) content->addTimelineAndPlay(slide);
  view->addChild(notice);
  // Given up only after addChild, so the notice is never without a reference in between.
  qvRelease(notice);
  return true;
}

void Manager::timelineFinished(Timeline* timeline) {
  // The timeline belongs to the content, so its parent is the holder made in announceCompleted;
  // removing that takes both away.
  if (timeline->owner && timeline->owner->parent) timeline->owner->parent->markForRemoval();
  showingNotification = showNextNotification();
}

void Manager::clear() {
  missions.clear();
  // Notices still waiting have no parent, so the queue's reference has to be released here.
  for (BaseElement* notice : notificationQueue) qvRelease(notice);
  notificationQueue.clear();
  showingNotification = false;
}

void Manager::update() {
  bool changed = false;
  if (missions.size() > kMostMissions) {
    std::vector<MissionInstance*> byEnd;
    for (const auto& mission : missions) byEnd.push_back(mission.get());
    std::stable_sort(byEnd.begin(), byEnd.end(), [](const MissionInstance* a, const MissionInstance* b) {
      return a->getDefinition().end < b->getDefinition().end;
    });
    // Closes those that end soonest until three are left: with five missions, i takes 0 and 1.
    for (std::size_t i = 0; i + kMostMissions < byEnd.size(); ++i) {
      byEnd[i]->cancelled = true;
      // Both flags are needed for removeFinishedMissions to drop the mission below.
      byEnd[i]->reviewed = true;
      // Must be saved before addNewMissions runs, which reads the state again and would otherwise
      // bring the mission straight back.
      byEnd[i]->save();
    }
  }
  // Removing and adding are separate statements with |=, so the second runs whatever the first
  // returned. Missions added here are trimmed only on the next update.
  changed |= removeFinishedMissions();
  changed |= addNewMissions();
  if (changed) {
    for (ManagerDelegate* delegate : std::vector<ManagerDelegate*>(delegates)) delegate->onMissionsChanged();
  }
  if (!showingNotification) showingNotification = showNextNotification();
}

bool Manager::removeFinishedMissions() {
  // A completed mission stays after its window has ended, so its reward can still be collected. A
  // collected one stays until it is also reviewed.
  const auto finished = [](const std::unique_ptr<MissionInstance>& mission) {
    return (mission->cancelled && mission->reviewed) ||
           (!MissionInstance::isInTimeWindow(mission->getDefinition()) && !mission->isCompleted());
  };
  // The stable form keeps the remaining missions in their order, such as the one sortByStart made.
  const auto kept = std::stable_partition(missions.begin(), missions.end(), [&](const auto& m) { return !finished(m); });
  const bool removed = kept != missions.end();
  missions.erase(kept, missions.end());
  return removed;
}

bool Manager::addNewMissions() {
  bool added = false;
  for (const MissionDefinition& definition : Config::instance().definitions()) {
    // Matched by id, which also names the saved state: two objects with one id would overwrite
    // each other's progress.
    const bool active = std::any_of(missions.begin(), missions.end(),
                                    [&](const auto& mission) { return mission->getDefinition().id == definition.id; });
    if (active || !MissionInstance::isInTimeWindow(definition)) continue;
    std::unique_ptr<MissionInstance> mission = MissionInstance::create(definition);
    if (mission->cancelled) continue;
    missions.push_back(std::move(mission));
    added = true;
  }
  return added;
}

Rewards::Result Manager::collectReward(MissionInstance& mission) {
  // Only the map's choice kept a reward from being paid twice: a mission pays once, when done.
  if (!mission.isCompleted() || mission.cancelled) return Rewards::Result{};
  const MissionDefinition& definition = mission.getDefinition();
  const Rewards::Result reward = Rewards::pickRandom(Config::instance().rewardTable(definition.rewardTable));
  // Closed before the reward is granted and committed with it: whatever saves on the way (the
  // coins' listeners) already holds the closing, so a kill leaves both or neither.
  mission.cancelled = true;
  mission.save();
  Rewards::apply(reward, "mission");
  if (Preferences::sharedInstance) Preferences::sharedInstance->save();
  RoadTrace::line("mission " + std::to_string(definition.id) + " collected " + Rewards::typeKey(reward.type) + " " +
                  std::to_string(reward.amount));
  // reviewed is still false here, so the mission stays in the list as closed until
  // markRewardedReviewed.
  return reward;
}

// Only sets the flags; the missions leave the list with the next update().
void Manager::markRewardedReviewed() {
  for (const auto& mission : missions) {
    if (!mission->isCompleted() || !mission->cancelled || mission->reviewed) continue;
    mission->reviewed = true;
    mission->save();
  }
}

// The largest int64 when there are no missions, and -1 as soon as one is past its end, as a
// completed one may be.
int64_t Manager::getMinSecondsLeft() const {
  int64_t least = std::numeric_limits<int64_t>::max();
  for (const auto& mission : missions) least = std::min(least, MissionInstance::getSecondsLeft(mission->getDefinition()));
  return least;
}

void Manager::sortByStart() {
  std::stable_sort(missions.begin(), missions.end(), [](const auto& a, const auto& b) {
    return a->getDefinition().start < b->getDefinition().start;
  });
}

void Manager::removeDelegate(ManagerDelegate* delegate) {
  delegates.erase(std::remove(delegates.begin(), delegates.end(), delegate), delegates.end());
}

// Records an event once for a run of the same event with no other call between, as the water
// sends one each frame.
void Manager::record(const Event& event) {
  // The log's latest entry differs from ours once anything else was recorded, so the same event is
  // then written again.
  if (lastRecording != SeamLog::latest() || !sameEvent(event, lastRecorded)) {
    lastRecorded = event;
    lastRecording = SeamLog::record("Missions::Manager", "processEvent " + std::to_string(event.id) + " " +
                                                             (event.isFloat ? std::to_string(event.value)
                                                                            : std::to_string(static_cast<int64_t>(event.value))));
  }
  // Outside the condition: the listener gets every event, also those the log leaves out.
  if (listener) listener(event);
}

}  // namespace Missions
