/*
 * Pins the table of parameter defaults row by row, then the lookup by id.
 */
#include <gtest/gtest.h>

#include "core/params.h"

TEST(ParamDefaults, RowsAreInTheDocumentedOrderAndUnique)
{
    std::vector<int> expected = {0, 1, 2, 69, 3, 4, 5, 6};
    for (int id = 16; id <= 40; ++id) expected.push_back(id);
    for (int id = 48; id <= 57; ++id) expected.push_back(id);
    for (int id = 64; id <= 68; ++id) expected.push_back(id);
    for (int id = 128; id <= 169; ++id) expected.push_back(id);
    // 8 single ids and runs of 25, 10, 5 and 42 make 90 rows. A mismatch stops here, before the
    // loop indexes expected by row.
    ASSERT_EQ(expected.size(), static_cast<size_t>(ParamDefaultCount));
    for (int i = 0; i < ParamDefaultCount; ++i)
        EXPECT_EQ(ParamDefaults[i].id, expected[i]) << "row " << i;
}

TEST(ParamDefaults, LookupGivesDefaultOrNotStored)
{
    // 0x8000 comes back for ids without a row, such as 7 and 170, but also for row 129.
    struct Case { uint16_t id; uint16_t value; } cases[] = {
        {1, 5}, {17, 1}, {23, 7}, {48, 4}, {50, 1}, {54, 1}, {56, 15}, {57, 9950}, {64, 3},
        {65, 32}, {68, 4}, {128, 0}, {129, 0x8000}, {169, 0x8000}, {7, 0x8000}, {70, 0x8000},
        {170, 0x8000}, {0xFFFF, 0x8000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(paramDefault(c.id), c.value) << "id " << c.id;
}
