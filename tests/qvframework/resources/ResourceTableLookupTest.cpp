/*
 * Checks how a resource table lookup picks one record by resolution class, and that a lookup with
 * nothing to find reports so. The tests share a four-entry table whose record types and classes
 * are enough to tell the results apart. A helper reduces a lookup to the class of the chosen
 * record.
 */
#include <gtest/gtest.h>

#include "qvframework/core/QvString.h"
#include "qvframework/resources/ResourceTableLookup.h"
#include "tests/support/TestSupport.h"

namespace {

class ResourceTableLookupTest : public EngineTest {};

const ResourceVariant kImage[] = {{nullptr, RESOURCE_IMAGE, 2, nullptr},
                                  {nullptr, RESOURCE_IMAGE, 1, nullptr},
                                  {nullptr, RESOURCE_IMAGE, 5, nullptr}};
const ResourceVariant kSound[] = {{nullptr, RESOURCE_SOUND, 0, nullptr}};
// A broken entry: no records at all.
const ResourceTableEntry kTable[] = {{kImage, 3}, {kSound, 1}, {nullptr, 0}, {kImage, 0}};

// No record in the table has class -1, so a result of -1 means the lookup left the variant as it
// was.
int32_t chosenClass(int32_t id, int32_t asked, int32_t current, const int32_t* fallbacks) {
  ResourceVariant variant;
  variant.resolutionClass = -1;
  chooseResourceVariant(kTable, 4, id, asked, current, fallbacks, &variant);
  return variant.resolutionClass;
}

TEST_F(ResourceTableLookupTest, ChoosesByAskedClassThenFallbacksThenFirst) {
  const int32_t tabletFallbacks[] = {3, 2, 1, 0};
  const int32_t phoneFallbacks[] = {2, 0};
  EXPECT_EQ(chosenClass(0, 0, 5, tabletFallbacks), 5);
  EXPECT_EQ(chosenClass(0, 0, 3, tabletFallbacks), 2);
  EXPECT_EQ(chosenClass(0, 1, 3, tabletFallbacks), 1);
  // Class 1 is not in the phone list, so this result can only come from matching the current class
  // itself.
  EXPECT_EQ(chosenClass(0, 0, 1, phoneFallbacks), 1);
  EXPECT_EQ(chosenClass(0, 0, 4, nullptr), 2);  // no fallback list: the first record
  EXPECT_EQ(chosenClass(1, 5, 5, tabletFallbacks), 0);  // a single record whatever is asked
}

TEST_F(ResourceTableLookupTest, EntriesWithoutRecordsAndIdsOutsideFindNothing) {
  // Id 2 has null records, id 3 has records but a count of 0, and 4 and -1 lie just outside the
  // table.
  for (int32_t id : {2, 3, 4, -1}) EXPECT_EQ(chosenClass(id, 0, 2, nullptr), -1) << id;
  ResourceVariant variant;
  EXPECT_FALSE(chooseResourceVariant(nullptr, 4, 0, 0, 2, nullptr, &variant));
  EXPECT_EQ(indexOfResourceFileName(kTable, 4, U"x.caf"_qs), -1);
  EXPECT_EQ(indexOfResourceFileName(nullptr, 4, U"x.caf"_qs), -1);
}

}  // namespace
