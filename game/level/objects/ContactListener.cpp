/*
 * Routes Box2D contact and destruction events to registered delegates. A contact is resolved to
 * the objects owning its two bodies, put in order of kind, and offered to the delegates in
 * registration order until one returns true. The destruction half works on copies of its delegate
 * lists.
 */
#include "game/level/objects/ContactListener.h"

#include <algorithm>

#include "game/level/objects/SingleBodyObject.h"
#include "game/level/physics/Box2DCompat.h"

namespace {

template <class T>
void removeAll(std::vector<T*>& list, T* delegate) {
  // Drops every duplicate registration too; a delegate that isn't listed changes nothing.
  list.erase(std::remove(list.begin(), list.end(), delegate), list.end());
}

SingleBodyObject* owner(const b2Fixture* fixture) {
  return static_cast<SingleBodyObject*>(Box2DCompat::getUserData(fixture->GetBody()));
}

}  // namespace

ContactListener& ContactListener::instance() {
  static ContactListener listener;
  return listener;
}

void ContactListener::removePreSolveDelegate(ContactPreSolveDelegate* delegate) { removeAll(begin, delegate); }
void ContactListener::removePostSolveDelegate(ContactPostSolveDelegate* delegate) { removeAll(postSolve, delegate); }
void ContactListener::removeFinishedDelegate(ContactFinishedDelegate* delegate) { removeAll(end, delegate); }

void ContactListener::clearAll() {
  begin.clear();
  postSolve.clear();
  end.clear();
}

void ContactListener::dispatch(b2Contact* contact, const b2ContactImpulse* impulse, Event event) {
  SingleBodyObject* first = owner(contact->GetFixtureA());
  SingleBodyObject* second = owner(contact->GetFixtureB());
  // Contacts with a body that has no owner object reach no delegate.
  if (!first || !second) return;
  // Delegates can test one order only: kinds 5 and 2 arrive as 2, 5. Equal kinds keep fixture
  // order, and the contact itself isn't swapped, so its fixture A may belong to second.
  if (second->kind < first->kind) std::swap(first, second);
  // Indexed walks: a delegate may register another one (appended behind) while it is asked.
  switch (event) {
    case kBegin:
      for (std::size_t i = 0; i < begin.size(); ++i) {
        if (begin[i]->preSolve(first, second, contact)) return;
      }
      return;
    case kPostSolve:
      for (std::size_t i = 0; i < postSolve.size(); ++i) {
        if (postSolve[i]->postSolve(first, second, contact, impulse)) return;
      }
      return;
    case kEnd:
      for (std::size_t i = 0; i < end.size(); ++i) {
        if (end[i]->contactFinished(first, second, contact)) return;
      }
      return;
  }
}

DestructionListener& DestructionListener::instance() {
  static DestructionListener listener;
  return listener;
}

void DestructionListener::SayGoodbye(b2Fixture* fixture) {
  const std::vector<FixtureDestructionDelegate*> walk(fixtureDelegates.begin(), fixtureDelegates.end());
  // Unlike joints, a fixture is announced to all delegates, since none can claim it.
  for (FixtureDestructionDelegate* delegate : walk) delegate->onFixtureDestroyed(fixture);
}

void DestructionListener::sayGoodbyeJoint(b2Joint* joint) {
  // A copy: a delegate may unregister itself while it forgets the joint.
  const std::vector<DestructionDelegate*> walk(delegates.begin(), delegates.end());
  for (DestructionDelegate* delegate : walk) {
    // True claims the joint and ends the walk.
    if (delegate->onJointDestroyed(joint)) return;
  }
}
