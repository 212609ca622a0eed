/*
 * Checks how physics contact and joint events travel from a Box2D step to registered delegates.
 * Recorders and Forgetters are registered with the two listener singletons; the tests then step
 * the world or destroy bodies and compare the logged calls with an expected sequence. A delegate's
 * bool answer matters: true claims the event and ends the walk, false passes it on. Because the
 * listeners outlive a test while the delegates are locals, delegates must be unregistered before
 * they go out of scope.
 */
#include "game/level/objects/ContactListener.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/game/level/LevelTestSupport.h"

namespace {

// Records every call as "name:kindOfFirst/kindOfSecond" and answers as told.
class Recorder : public ContactPreSolveDelegate, public ContactPostSolveDelegate, public ContactFinishedDelegate {
 public:
  // The log is held by reference, so several recorders can write into one sequence and a test can
  // check the order between them.
  Recorder(std::vector<std::string>& log, const char* name, bool claims) : log(log), name(name), claims(claims) {}

  bool preSolve(SingleBodyObject* first, SingleBodyObject* second, b2Contact*) override {
    return note("begin", first, second);
  }
  bool postSolve(SingleBodyObject* first, SingleBodyObject* second, b2Contact*, const b2ContactImpulse* impulse) override {
    // Only post-solve carries an impulse; the begin and end callbacks have no such parameter.
    EXPECT_NE(impulse, nullptr);
    return note("post", first, second);
  }
  bool contactFinished(SingleBodyObject* first, SingleBodyObject* second, b2Contact*) override {
    return note("end", first, second);
  }

  // Kept beside the log because the text shows kinds only: for "15/15" the pointer is the one way
  // to tell which object came first.
  std::vector<SingleBodyObject*> firsts;

 private:
  // Logs before answering, so a recorder that claims the event still shows up. A begin for kinds 4
  // and 7 at a recorder named r becomes "begin r:4/7".
  bool note(const char* event, SingleBodyObject* first, SingleBodyObject* second) {
    log.push_back(std::string(event) + " " + name + ":" + std::to_string(first->kind) + "/" +
                  std::to_string(second->kind));
    firsts.push_back(first);
    return claims;
  }
  std::vector<std::string>& log;
  const char* name;
  bool claims;
};

// Notes its own address in a shared list whenever it is asked about a joint, so the list shows the
// order of the walk and where a claim stopped it.
class Forgetter : public DestructionDelegate {
 public:
  Forgetter(std::vector<const DestructionDelegate*>& order, bool claims) : order(order), claims(claims) {}
  bool onJointDestroyed(b2Joint*) override {
    order.push_back(this);
    return claims;
  }
  std::vector<const DestructionDelegate*>& order;
  // Public so that a test can change the answer between two destructions without registering
  // again.
  bool claims;
};

}  // namespace

// Gives the tests owned, touching balls in the base fixture's world, and a log that survives until
// the test ends.
class ContactDispatchTest : public LevelTest {
 protected:
  // Two overlapping balls owned by objects of the given kinds; the contact's fixture A is
  // the first body's (Box2D orders a pair of equal shape types by proxy, created first).
  std::pair<TestObject*, TestObject*> overlap(int32_t kindA, int32_t kindB) {
    // The centres are 0.15 apart and the radii add up to 0.2, so the pair already touches in the
    // first step.
    b2Body* a = dynamicCircle(0.0f, 0.0f, 0.1f);
    b2Body* b = dynamicCircle(0.15f, 0.0f, 0.1f);
    // Without gravity only the contact itself moves the balls.
    a->SetGravityScale(0);
    b->SetGravityScale(0);
    objects.push_back(TestObject::create(world, kindA, a));
    objects.push_back(TestObject::create(world, kindB, b));
    // The last two entries are this pair; earlier pairs of the same test stay in the vector until
    // TearDown.
    return {objects[objects.size() - 2], objects.back()};
  }
  void step() { world->Step(1.0f / 60.0f, 8, 3); }
  // Returns the head of the world's contact list, so it is the only contact just when the caller
  // has left a single pair in the world. The expectation does not stop the test on null.
  b2Contact* onlyContact() {
    b2Contact* contact = world->GetContactList();
    EXPECT_NE(contact, nullptr);
    return contact;
  }
  void TearDown() override {
    // Releases the objects before the base fixture is torn down, while the world they were created
    // in can still be used.
    for (TestObject* object : objects) object->release();
    LevelTest::TearDown();
  }

  std::vector<TestObject*> objects;
  std::vector<std::string> log;
};

TEST_F(ContactDispatchTest, PairsArriveLowerKindFirst) {
  struct Case {
    int32_t kindA, kindB;
    const char* expected;
  };
  // With 7 created first the pair has to be swapped to arrive as 4/7; with 4 first it arrives as
  // it is. The equal kinds test the tie.
  const Case cases[] = {{7, 4, "begin r:4/7"}, {4, 7, "begin r:4/7"}, {15, 15, "begin r:15/15"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    log.clear();
    Recorder recorder(log, "r", false);
    ContactListener::instance().addPreSolveDelegate(&recorder);
    auto [a, b] = overlap(c.kindA, c.kindB);
    step();
    // The recorder is registered for begin events alone, so one step of one touching pair leaves
    // exactly one entry.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], c.expected);
    b2Contact* contact = onlyContact();
    SingleBodyObject* fixtureAOwner = static_cast<SingleBodyObject*>(
        reinterpret_cast<void*>(contact->GetFixtureA()->GetBody()->GetUserData().pointer));
    // Equal kinds keep fixture A's object first.
    if (c.kindA == c.kindB) {
      EXPECT_EQ(recorder.firsts[0], fixtureAOwner);
    }
    // The recorder dies at the end of this pass, so the singleton must drop its pointer first.
    // Destroying both bodies then leaves the next pair as the only one at this spot.
    ContactListener::instance().clearAll();
    a->destroyBody();
    b->destroyBody();
  }
}

TEST_F(ContactDispatchTest, BodiesWithoutOwnerReachNobody) {
  Recorder recorder(log, "r", false);
  ContactListener::instance().addPreSolveDelegate(&recorder);
  ContactListener::instance().addFinishedDelegate(&recorder);
  b2Body* owned = dynamicCircle(0.0f, 0.0f, 0.1f);
  objects.push_back(TestObject::create(world, 4, owned));
  staticBox(0.0f, 0.15f, 1.0f, 0.1f);  // the scene's ground: no owner
  for (int i = 0; i < 30; ++i) step();
  // Proves that ball and ground really met; otherwise an empty log would say nothing about bodies
  // without an owner.
  EXPECT_NE(world->GetContactList(), nullptr);
  EXPECT_TRUE(log.empty());
}

TEST_F(ContactDispatchTest, FirstClaimEndsTheWalkPerEvent) {
  Recorder first(log, "first", true);
  Recorder second(log, "second", false);
  ContactListener& listener = ContactListener::instance();
  listener.addPreSolveDelegate(&first);
  listener.addPreSolveDelegate(&second);
  // Registered in the opposite order to pre-solve, so the same two delegates show both outcomes: a
  // claim by the first asked, and a pass to the next.
  listener.addPostSolveDelegate(&second);
  listener.addPostSolveDelegate(&first);
  listener.addFinishedDelegate(&second);
  auto [a, b] = overlap(4, 7);
  step();
  // Begin: the first claims it; post-solve: the second is older there and lets it pass on.
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log[0], "begin first:4/7");
  EXPECT_EQ(log[1], "post second:4/7");
  EXPECT_EQ(log[2], "post first:4/7");
  log.clear();
  // Pull them apart: the end reaches the delegate the begin walk never asked.
  b->getBody()->SetTransform(b2Vec2(1.0f, 0.0f), 0.0f);
  // SetTransform only moves the body; the end event comes from this step, when Box2D updates its
  // contacts.
  step();
  EXPECT_EQ(log, std::vector<std::string>{"end second:4/7"});
  (void)a;
}

TEST_F(ContactDispatchTest, RegistriesAddRemoveAndClear) {
  Recorder twice(log, "twice", false);
  Recorder once(log, "once", false);
  ContactListener& listener = ContactListener::instance();
  listener.addPreSolveDelegate(&twice);
  listener.addPreSolveDelegate(&once);
  // A second registration adds a second entry, so this delegate is asked twice, in the order of
  // adding.
  listener.addPreSolveDelegate(&twice);
  auto [a, b] = overlap(4, 7);
  b2Contact* contact = nullptr;
  step();
  contact = onlyContact();
  EXPECT_EQ(log, (std::vector<std::string>{"begin twice:4/7", "begin once:4/7", "begin twice:4/7"}));

  log.clear();
  listener.removePreSolveDelegate(&twice);
  listener.removePreSolveDelegate(&twice);  // absent now: nothing happens
  // Dispatches by hand with the contact still alive, so no new touch is needed. The null impulse
  // does no harm, since a begin event does not pass it to the recorder.
  listener.dispatch(contact, nullptr, ContactListener::kBegin);
  EXPECT_EQ(log, std::vector<std::string>{"begin once:4/7"});

  log.clear();
  listener.clearAll();
  listener.dispatch(contact, nullptr, ContactListener::kBegin);
  EXPECT_TRUE(log.empty());
  (void)a, (void)b;
}

// Box2D ends touching contacts while it destroys a body, so an end event would be possible here;
// destroyBody must not let one reach the delegates.
TEST_F(ContactDispatchTest, DestroyingABodyReportsNoEndContact) {
  Recorder recorder(log, "r", false);
  ContactListener::instance().addFinishedDelegate(&recorder);
  auto [a, b] = overlap(4, 7);
  step();
  ASSERT_NE(world->GetContactList(), nullptr);
  a->destroyBody();
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(a->getBody(), nullptr);
  (void)b;
}

TEST_F(ContactDispatchTest, JointDestructionAsksByAscendingAddress) {
  std::vector<const DestructionDelegate*> order;
  // Array elements lie at rising addresses, so index order is address order. Only the last one
  // claims, which lets the walk reach all three.
  Forgetter forgetters[3] = {{order, false}, {order, false}, {order, true}};
  DestructionListener& listener = DestructionListener::instance();
  // Added out of address order, one twice.
  listener.addDelegate(&forgetters[2]);
  listener.addDelegate(&forgetters[0]);
  listener.addDelegate(&forgetters[1]);
  listener.addDelegate(&forgetters[0]);

  b2Body* a = dynamicCircle(0, 0, 0.1f);
  b2Body* b = dynamicCircle(1, 0, 0.1f);
  b2DistanceJointDef def;
  def.Initialize(a, b, a->GetPosition(), b->GetPosition());
  world->CreateJoint(&def);
  // Destroying a body takes its joints along, and Box2D reports those to the destruction listener.
  // The delegate added twice is asked once.
  world->DestroyBody(a);
  EXPECT_EQ(order, (std::vector<const DestructionDelegate*>{&forgetters[0], &forgetters[1], &forgetters[2]}));

  // The first that claims the joint ends the walk; cleared delegates are never asked.
  order.clear();
  forgetters[0].claims = true;
  b2Body* c = dynamicCircle(2, 0, 0.1f);
  def.Initialize(b, c, b->GetPosition(), c->GetPosition());
  world->CreateJoint(&def);
  world->DestroyBody(c);
  EXPECT_EQ(order, std::vector<const DestructionDelegate*>{&forgetters[0]});
  order.clear();
  listener.removeDelegate(&forgetters[0]);
  // Empties the registry, so the joint that goes with b below is reported to nobody.
  listener.clear();
  def.Initialize(b, dynamicCircle(3, 0, 0.1f), b->GetPosition(), b2Vec2(3, 0));
  world->CreateJoint(&def);
  world->DestroyBody(b);
  EXPECT_TRUE(order.empty());
}
