#pragma once

#include <set>
#include <vector>

#include <box2d/box2d.h>

class SingleBodyObject;

// The level objects' share of Box2D's reports. A contact reaches the delegates as (the object
// of the lower kind, the other object, contact); the first delegate that answers true ends the
// walk for that event.
class ContactPreSolveDelegate {
 public:
  virtual bool preSolve(SingleBodyObject* first, SingleBodyObject* second, b2Contact* contact) = 0;
};

class ContactPostSolveDelegate {
 public:
  virtual bool postSolve(SingleBodyObject* first, SingleBodyObject* second, b2Contact* contact,
                         const b2ContactImpulse* impulse) = 0;
};

class ContactFinishedDelegate {
 public:
  virtual bool contactFinished(SingleBodyObject* first, SingleBodyObject* second, b2Contact* contact) = 0;
};

class DestructionDelegate {
 public:
  virtual bool onJointDestroyed(b2Joint* joint) = 0;
};

// Hears of every body Box2D destroys, through each of its fixtures, before the memory goes: an
// object that keeps bodies by address forgets them here, so a new body made at the same address
// is never taken for the old one.
class FixtureDestructionDelegate {
 public:
  virtual void onFixtureDestroyed(b2Fixture* fixture) = 0;
};

// One listener for the running world: three registries walked from the oldest registration.
// The scene empties them on every world reset, so no delegate of an earlier level is called.
class ContactListener : public b2ContactListener {
 public:
  enum Event { kBegin = 0, kPostSolve = 1, kEnd = 2 };

  static ContactListener& instance();

  void addPreSolveDelegate(ContactPreSolveDelegate* delegate) { begin.push_back(delegate); }
  void addPostSolveDelegate(ContactPostSolveDelegate* delegate) { postSolve.push_back(delegate); }
  void addFinishedDelegate(ContactFinishedDelegate* delegate) { end.push_back(delegate); }
  // Removes every entry of the delegate.
  void removePreSolveDelegate(ContactPreSolveDelegate* delegate);
  void removePostSolveDelegate(ContactPostSolveDelegate* delegate);
  void removeFinishedDelegate(ContactFinishedDelegate* delegate);
  void clearAll();

  void dispatch(b2Contact* contact, const b2ContactImpulse* impulse, Event event);

  void BeginContact(b2Contact* contact) override { dispatch(contact, nullptr, kBegin); }
  void EndContact(b2Contact* contact) override { dispatch(contact, nullptr, kEnd); }
  void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override {
    dispatch(contact, impulse, kPostSolve);
  }

 private:
  std::vector<ContactPreSolveDelegate*> begin;
  std::vector<ContactPostSolveDelegate*> postSolve;
  std::vector<ContactFinishedDelegate*> end;
};

// Joints that Box2D destroys along with a body, offered to the delegates by ascending address
// until one claims it.
class DestructionListener : public b2DestructionListener {
 public:
  static DestructionListener& instance();

  void addDelegate(DestructionDelegate* delegate) { delegates.insert(delegate); }
  void removeDelegate(DestructionDelegate* delegate) { delegates.erase(delegate); }
  // Every delegate hears of every fixture.
  void addFixtureDelegate(FixtureDestructionDelegate* delegate) { fixtureDelegates.insert(delegate); }
  void removeFixtureDelegate(FixtureDestructionDelegate* delegate) { fixtureDelegates.erase(delegate); }
  void clear() {
    delegates.clear();
    fixtureDelegates.clear();
  }

  void sayGoodbyeJoint(b2Joint* joint);
  void SayGoodbye(b2Joint* joint) override { sayGoodbyeJoint(joint); }
  void SayGoodbye(b2Fixture* fixture) override;

 private:
  std::set<DestructionDelegate*> delegates;
  std::set<FixtureDestructionDelegate*> fixtureDelegates;
};
