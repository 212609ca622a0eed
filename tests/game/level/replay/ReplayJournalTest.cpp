/*
 * Checks how play journals are written to and read from their wire format, and which verdict
 * ReplayJournal::read gives a block of bytes. Several tests share one small won play, held both as
 * a message built with setters and as bytes written by hand, so that writer and reader are each
 * measured against something neither produced. The verdict tests alter that play, or cut its bytes
 * short, and read the result back. The two forms must be changed together, and the lengths in the
 * truncation test follow from them.
 */
#include "game/level/replay/ReplayJournal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

const std::string kSignature = "0123456789abcdef0123456789abcdef";

std::string bytesOf(std::vector<uint8_t> bytes) { return std::string(bytes.begin(), bytes.end()); }

// A won play: one snapshot of one object and two events, a star and a cut swipe.
RecordLw::Journal smallJournal() {
  RecordLw::Journal journal;
  journal.set_levelsignature(kSignature);
  journal.set_status(2);
  RecordLw::Snapshot* snapshot = journal.add_snapshots();
  snapshot->set_frame(120);
  RecordLw::ObjectState* object = snapshot->add_objects();
  object->set_objectindex(1);
  object->mutable_state()->set_x(1.0f);
  object->mutable_state()->set_y(-0.5f);
  // Set although it is zero: the format records whether a field was set, so the angle still takes
  // five bytes, a tag and four zeros, in the written form.
  object->mutable_state()->set_angle(0.0f);
  RecordLw::Event* star = journal.add_events();
  star->set_frame(3);
  star->set_type(RecordLw::Event_EventType_STAR_COLLECTED);
  star->set_objectindex(2);
  RecordLw::Event* swipe = journal.add_events();
  swipe->set_frame(130);
  swipe->set_type(RecordLw::Event_EventType_CUT_SWIPE);
  swipe->set_x(320.0f);
  swipe->set_y(480.0f);
  swipe->set_angle(0.5f);
  return journal;
}

// The same journal written out by hand from the wire format.
std::string smallJournalBytes() {
  std::string bytes = bytesOf({0x0A, 0x20}) + kSignature + bytesOf({0x10, 0x02});
  // Each nested length counts the bytes after it. Three floats of five bytes give 15 = 0x0F; with
  // the object index and the state's own tag and length that makes 19 = 0x13; with the frame and
  // the object's tag and length, 23 = 0x17. A field added to the state raises all three.
  bytes += bytesOf({0x1A, 0x17, 0x08, 0x78, 0x12, 0x13, 0x08, 0x01, 0x12, 0x0F,  // snapshot, object 1
                    0x0D, 0x00, 0x00, 0x80, 0x3F,                                // x 1.0
                    0x15, 0x00, 0x00, 0x00, 0xBF,                                // y -0.5
                    0x1D, 0x00, 0x00, 0x00, 0x00});                              // angle 0
  bytes += bytesOf({0x22, 0x06, 0x08, 0x03, 0x10, 0x07, 0x30, 0x02});            // star 2 at frame 3
  // Frame 130 exceeds the seven bits one varint byte can carry, so it takes two: 0x82 holds 2 and
  // the continue flag, 0x01 adds 128. The event's length is therefore 3 + 2 + 15 = 20 = 0x14.
  bytes += bytesOf({0x22, 0x14, 0x08, 0x82, 0x01, 0x10, 0x05,                    // swipe at frame 130
                    0x1D, 0x00, 0x00, 0xA0, 0x43, 0x25, 0x00, 0x00, 0xF0, 0x43, 0x2D, 0x00, 0x00, 0x00, 0x3F});
  return bytes;
}

ReplayJournal::Verdict readBytes(const std::string& bytes, RecordLw::Journal& journal,
                                 const std::string& signature = kSignature) {
  return ReplayJournal::read(bytes.data(), bytes.size(), signature, journal);
}

TEST(ReplayJournalTest, TypeNamesAreTheFormatsOwn) {
  EXPECT_EQ(RecordLw::Journal().GetTypeName(), "RecordLw.Journal");
  EXPECT_EQ(RecordLw::Event().GetTypeName(), "RecordLw.Event");
  EXPECT_EQ(RecordLw::Snapshot().GetTypeName(), "RecordLw.Snapshot");
  EXPECT_EQ(RecordLw::ObjectState().GetTypeName(), "RecordLw.ObjectState");
  EXPECT_EQ(RecordLw::PhysicalState().GetTypeName(), "RecordLw.PhysicalState");
}

TEST(ReplayJournalTest, GoldenBytesAndRoundTrip) {
  const RecordLw::Journal journal = smallJournal();
  // The writer is held to the hand-made bytes first, then the reader gets those same bytes and not
  // the writer's output. A mistake shared by both directions would survive a plain round trip, but
  // not this.
  EXPECT_EQ(journal.SerializeAsString(), smallJournalBytes());

  RecordLw::Journal read;
  ASSERT_EQ(readBytes(smallJournalBytes(), read), ReplayJournal::Verdict::kAccepted);
  EXPECT_EQ(read.SerializeAsString(), smallJournalBytes());
  ASSERT_EQ(read.events_size(), 2);
  EXPECT_EQ(read.events(1).frame(), 130);
  EXPECT_EQ(read.events(1).type(), RecordLw::Event_EventType_CUT_SWIPE);
  EXPECT_FLOAT_EQ(read.events(1).angle(), 0.5f);
  EXPECT_FALSE(read.events(0).has_x());
  ASSERT_EQ(read.snapshots_size(), 1);
  EXPECT_FLOAT_EQ(read.snapshots(0).objects(0).state().y(), -0.5f);
  EXPECT_FALSE(read.snapshots(0).objects(0).state().has_velocityx());
}

TEST(ReplayJournalTest, DefaultsOfAbsentFields) {
  RecordLw::Event event;
  // An unset type reads as a touch-down, so the value alone does not show that the type is
  // missing. IsInitialized() does, since an event needs both its frame and its type.
  EXPECT_EQ(event.type(), RecordLw::Event_EventType_TOUCH_DOWN);
  EXPECT_FALSE(event.IsInitialized());
  RecordLw::ObjectState state;
  EXPECT_FALSE(state.has_state());
  EXPECT_FALSE(state.state().has_x());
  EXPECT_EQ(state.state().x(), 0.0f);
  for (int value = 0; value <= 9; ++value) {
    EXPECT_EQ(RecordLw::Event_EventType_IsValid(value), value >= 1 && value <= 8) << value;
  }
}

TEST(ReplayJournalTest, EventSizesOnTheWire) {
  RecordLw::Event star;
  star.set_frame(5);
  star.set_type(RecordLw::Event_EventType_STAR_COLLECTED);
  star.set_objectindex(9);
  EXPECT_EQ(star.SerializeAsString(), bytesOf({0x08, 0x05, 0x10, 0x07, 0x30, 0x09}));

  // Negative frames and indices are legal and take ten varint bytes after their tag.
  RecordLw::Event negative = star;
  negative.set_frame(-1);
  negative.set_objectindex(-7);
  // A negative number is widened to 64 bits before it is encoded, and at seven bits a byte that
  // needs ten bytes. With a one-byte tag each, frame and index take 11 and the type 2, 24 in all.
  EXPECT_EQ(negative.ByteSizeLong(), 11u + 2u + 11u);
  RecordLw::Event back;
  ASSERT_TRUE(back.ParseFromString(negative.SerializeAsString()));
  EXPECT_EQ(back.frame(), -1);
  EXPECT_EQ(back.objectindex(), -7);

  // A touch-up that placed a bomb carries the power mode in field 8, after every field older
  // journals have; without it the event is the touch-up those journals hold, byte for byte.
  RecordLw::Event up;
  up.set_frame(3);
  up.set_type(RecordLw::Event_EventType_TOUCH_UP);
  const std::string plain = up.SerializeAsString();
  up.set_power(5);
  EXPECT_EQ(plain, bytesOf({0x08, 0x03, 0x10, 0x03}));
  EXPECT_EQ(up.SerializeAsString(), plain + bytesOf({0x40, 0x05}));
  ASSERT_TRUE(back.ParseFromString(up.SerializeAsString()));
  EXPECT_EQ(back.power(), 5);
}

TEST(ReplayJournalTest, Verdicts) {
  RecordLw::Journal notWon = smallJournal();
  notWon.set_status(0);
  RecordLw::Journal noStatus = smallJournal();
  noStatus.clear_status();
  RecordLw::Journal emptySnapshot = smallJournal();
  emptySnapshot.add_snapshots()->set_frame(200);
  const std::string valid = smallJournalBytes();
  // Values the physics would take as they are; a journal of another level is still that first.
  const float nan = std::numeric_limits<float>::quiet_NaN(), infinity = std::numeric_limits<float>::infinity();
  RecordLw::Journal nanPosition = smallJournal();
  nanPosition.mutable_snapshots(0)->mutable_objects(0)->mutable_state()->set_x(nan);
  RecordLw::Journal infiniteSpeed = smallJournal();
  infiniteSpeed.mutable_snapshots(0)->mutable_objects(0)->mutable_state()->set_velocityy(-infinity);
  // Extra states sit in a list beside the object's main state, so a check that looked only at
  // state() would let this one through.
  RecordLw::Journal infiniteExtra = smallJournal();
  infiniteExtra.mutable_snapshots(0)->mutable_objects(0)->add_extrastates()->set_angle(infinity);
  RecordLw::Journal nanSwipe = smallJournal();
  nanSwipe.mutable_events(1)->set_angle(nan);
  // Two reasons to refuse in one journal pin their order: the NaN is reported before the missing
  // win and, in the table, another level's signature before the NaN.
  RecordLw::Journal nanNotWon = nanPosition;
  nanNotWon.set_status(0);
  // Finite values no level can produce decide the play as surely as NaN; the edge of the
  // bounds is still a play.
  RecordLw::Journal largest = smallJournal();
  largest.mutable_snapshots(0)->mutable_objects(0)->mutable_state()->set_y(std::numeric_limits<float>::max());
  RecordLw::Journal farAway = smallJournal();
  farAway.mutable_snapshots(0)->mutable_objects(0)->mutable_state()->set_x(-1.0e30f);
  RecordLw::Journal atTheEdge = smallJournal();
  atTheEdge.mutable_snapshots(0)->mutable_objects(0)->mutable_state()->set_x(-1000.0f);
  RecordLw::Journal tooFast = smallJournal();
  tooFast.mutable_snapshots(0)->mutable_objects(0)->mutable_state()->set_velocityx(1.0e9f);
  RecordLw::Journal spinning = smallJournal();
  spinning.mutable_snapshots(0)->mutable_objects(0)->add_extrastates()->set_angularvelocity(-5000.0f);
  RecordLw::Journal swipeFarOff = smallJournal();
  swipeFarOff.mutable_events(1)->set_x(3.0e38f);
  RecordLw::Journal eventInAYear = smallJournal();
  eventInAYear.mutable_events(0)->set_frame(2000000000);
  RecordLw::Journal snapshotBeforeTheStart = smallJournal();
  snapshotBeforeTheStart.mutable_snapshots(0)->set_frame(-5);
  // The huge position is in a snapshot and the NaN in a later event, yet kNotFinite is expected.
  // The range check must therefore not give its verdict before the events too have been tested for
  // NaN.
  RecordLw::Journal hugeButNaNToo = farAway;
  hugeButNaNToo.mutable_events(1)->set_angle(nan);
  // An event lacking its frame: the star's frame field dropped by hand.
  std::string eventWithoutFrame = bytesOf({0x0A, 0x20}) + kSignature +
                                  bytesOf({0x10, 0x02, 0x22, 0x04, 0x10, 0x07, 0x30, 0x02});
  // An event type outside 1..8 is kept as a foreign field, so the event lacks its type.
  std::string eventOfUnknownType = bytesOf({0x0A, 0x20}) + kSignature +
                                   bytesOf({0x10, 0x02, 0x22, 0x06, 0x08, 0x03, 0x10, 0x09, 0x30, 0x02});
  struct Case {
    const char* name;
    std::string bytes;
    std::string signature;
    ReplayJournal::Verdict verdict;
  };
  // The longer signature begins with the level's own, so the comparison has to cover the whole
  // string. The trailing byte opens another event but gives it no length, which is enough to spoil
  // an otherwise valid play.
  const Case cases[] = {
      {"won play of this level", valid, kSignature, ReplayJournal::Verdict::kAccepted},
      {"snapshot without objects", emptySnapshot.SerializeAsString(), kSignature, ReplayJournal::Verdict::kAccepted},
      {"another level", valid, "fedcba9876543210fedcba9876543210", ReplayJournal::Verdict::kOtherLevel},
      {"signature one longer", valid, kSignature + "0", ReplayJournal::Verdict::kOtherLevel},
      {"status 0", notWon.SerializeAsString(), kSignature, ReplayJournal::Verdict::kNotWon},
      {"no status", noStatus.SerializePartialAsString(), kSignature, ReplayJournal::Verdict::kMalformed},
      {"event without frame", eventWithoutFrame, kSignature, ReplayJournal::Verdict::kMalformed},
      {"event of type 9", eventOfUnknownType, kSignature, ReplayJournal::Verdict::kMalformed},
      {"empty file", "", kSignature, ReplayJournal::Verdict::kMalformed},
      {"text", "not a journal at all", kSignature, ReplayJournal::Verdict::kMalformed},
      {"trailing byte", valid + bytesOf({0x22}), kSignature, ReplayJournal::Verdict::kMalformed},
      {"NaN position", nanPosition.SerializeAsString(), kSignature, ReplayJournal::Verdict::kNotFinite},
      {"infinite speed", infiniteSpeed.SerializeAsString(), kSignature, ReplayJournal::Verdict::kNotFinite},
      {"infinite further body", infiniteExtra.SerializeAsString(), kSignature, ReplayJournal::Verdict::kNotFinite},
      {"NaN swipe angle", nanSwipe.SerializeAsString(), kSignature, ReplayJournal::Verdict::kNotFinite},
      {"NaN in a play not won", nanNotWon.SerializeAsString(), kSignature, ReplayJournal::Verdict::kNotFinite},
      {"NaN of another level", nanPosition.SerializeAsString(), "fedcba9876543210fedcba9876543210",
       ReplayJournal::Verdict::kOtherLevel},
      {"largest finite float", largest.SerializeAsString(), kSignature, ReplayJournal::Verdict::kOutOfRange},
      {"1e30 m away", farAway.SerializeAsString(), kSignature, ReplayJournal::Verdict::kOutOfRange},
      {"at the edge of the bounds", atTheEdge.SerializeAsString(), kSignature, ReplayJournal::Verdict::kAccepted},
      {"faster than a step allows", tooFast.SerializeAsString(), kSignature, ReplayJournal::Verdict::kOutOfRange},
      {"further body spinning", spinning.SerializeAsString(), kSignature, ReplayJournal::Verdict::kOutOfRange},
      {"swipe far off", swipeFarOff.SerializeAsString(), kSignature, ReplayJournal::Verdict::kOutOfRange},
      {"event in a year", eventInAYear.SerializeAsString(), kSignature, ReplayJournal::Verdict::kOutOfRange},
      {"snapshot before the start", snapshotBeforeTheStart.SerializeAsString(), kSignature,
       ReplayJournal::Verdict::kOutOfRange},
      {"huge and NaN", hugeButNaNToo.SerializeAsString(), kSignature, ReplayJournal::Verdict::kNotFinite},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordLw::Journal journal;
    EXPECT_EQ(readBytes(c.bytes, journal, c.signature), c.verdict);
  }
}

TEST(ReplayJournalTest, EveryCutShortJournalIsRefused) {
  const std::string valid = smallJournalBytes();
  // Cuts that end exactly between two complete top-level fields still parse as a journal
  // with fewer events; every other cut is malformed.
  const std::vector<std::size_t> fieldEnds = {36, 61, 69};
  for (std::size_t length = 0; length < valid.size(); ++length) {
    SCOPED_TRACE(length);
    RecordLw::Journal journal;
    const bool atFieldEnd = std::find(fieldEnds.begin(), fieldEnds.end(), length) != fieldEnds.end();
    EXPECT_EQ(readBytes(valid.substr(0, length), journal),
              atFieldEnd ? ReplayJournal::Verdict::kAccepted : ReplayJournal::Verdict::kMalformed);
  }
  RecordLw::Journal journal;
  EXPECT_EQ(ReplayJournal::read(nullptr, 4, kSignature, journal), ReplayJournal::Verdict::kMalformed);
}

TEST(ReplayJournalTest, ForeignFieldsAreWrittenBack) {
  // Field 9 of an event (varint 5) is not ours: it is kept and written after the known fields.
  const std::string withForeign = bytesOf({0x0A, 0x20}) + kSignature +
                                  bytesOf({0x10, 0x02, 0x22, 0x08, 0x48, 0x05, 0x08, 0x03, 0x10, 0x07, 0x30, 0x02});
  const std::string written = bytesOf({0x0A, 0x20}) + kSignature +
                              bytesOf({0x10, 0x02, 0x22, 0x08, 0x08, 0x03, 0x10, 0x07, 0x30, 0x02, 0x48, 0x05});
  RecordLw::Journal journal;
  ASSERT_EQ(readBytes(withForeign, journal), ReplayJournal::Verdict::kAccepted);
  EXPECT_EQ(journal.SerializeAsString(), written);
}

TEST(ReplayJournalTest, ClearingKeepsElementsForReuse) {
  RecordLw::Journal journal = smallJournal();
  // Kept for its address only: Clear() empties the list but holds on to the element, and the next
  // add_events() hands the same one out again. It has to come back blank, hence the last check.
  const RecordLw::Event* first = &journal.events(0);
  journal.Clear();
  EXPECT_EQ(journal.events_size(), 0);
  EXPECT_EQ(journal.add_events(), first);
  EXPECT_FALSE(journal.events(0).has_frame());
}

}  // namespace
