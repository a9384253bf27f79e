/*
 * Exercises the station list, a fixed block of memory with 32 slots sorted by frequency, together
 * with the tuner steps that follow it. Tests either begin with the default list from start() or
 * put a hand-made block in place with load(), then call the store, delete, find or step functions
 * and compare records or the whole block. A slot with frequency 0 or 0xFFFF ends the list. The
 * last tests attach a keeper, which supplies the block at start-up and receives it after changes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "models/stations.h"
#include "models/tuner.h"
#include "tests/support/fakeport.h"
#include "tests/support/poweron.h"

namespace {

using Block = std::vector<uint8_t>;

Block snapshot() { return Block(memRead(), memRead() + StationMemorySize); }

// A record begins with the frequency, low byte first, followed by the name. 8800 is 0x2260 and is
// stored as 0x60, 0x22.
uint16_t freqOf(int index)
{
    const uint8_t* rec = memRead() + index * StationRecordSize;
    return static_cast<uint16_t>(rec[0] | rec[1] << 8);
}

std::vector<uint16_t> freqs()
{
    std::vector<uint16_t> out;
    for (int i = 0; i < StationSlots; ++i)
        out.push_back(freqOf(i));
    return out;
}

// Copies the name without a terminator and cuts it at StationNameSize. A shorter name ends
// properly only if the block was zero beforehand.
void putRecord(Block& block, int index, uint16_t freq, const char* name)
{
    uint8_t* rec = block.data() + index * StationRecordSize;
    rec[0] = static_cast<uint8_t>(freq & 0xFF);
    rec[1] = static_cast<uint8_t>(freq >> 8);
    std::memcpy(rec + 2, name, std::min<size_t>(std::strlen(name), StationNameSize));
}

// Bypasses stationStore, so a test can set up records it would not produce, such as duplicates or
// erased slots.
void load(const Block& block)
{
    memErase();
    memWrite(block.data(), static_cast<int>(block.size()));
}

// Fresh tuner and list, tuned to freq.
void start(uint16_t freq)
{
    // stationsInit fills the list again, so a test that needs its own block has to call load()
    // after start().
    fake::reset();
    tunerInit();
    stationsInit();
    tunerSetFreq(freq);
}

}  // namespace

using Stations = PowerOnTest;

TEST_F(Stations, DefaultListIsLoaded)
{
    start(9950);
    EXPECT_EQ(stationCount(), 23);
    struct Case { int index; uint16_t freq; const char* name; } cases[] = {
        {0, 8750, "Relax FM"},
        {1, 9240, "\xD0\xA0\xD0\xB0\xD0\xB4\xD0\xB8\xD0\xBE-\xD0\x9C\xD0\xB8\xD0\xBD\xD1\x81\xD0\xBA"},
        {19, 10570, "Душевное радио"},
        {20, 10620, "1 национальный"},
        {22, 10790, "Альфа радио"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(freqOf(c.index), c.freq);
        EXPECT_STREQ(stationName(static_cast<int8_t>(c.index)), c.name);
    }
    // Lengths are bytes of UTF-8: 13 Cyrillic letters of two bytes and a space make 27.
    EXPECT_EQ(std::strlen(stationName(19)), 27u);
    Block block = snapshot();
    for (int i = 23 * StationRecordSize; i < StationMemorySize; ++i)
        ASSERT_EQ(block[i], 0) << "byte " << i;
    for (int i = 1; i < 23; ++i)
        EXPECT_LT(freqOf(i - 1), freqOf(i));
}

TEST_F(Stations, FindGivesRecordOrMinusOne)
{
    start(9950);
    // 0 and 0xFFFF are values that unused slots can hold, yet looking for them finds no station.
    struct Case { uint16_t freq; int8_t index; } cases[] = {
        {8750, 0}, {9950, 9}, {10790, 22}, {9955, -1}, {0, -1}, {0xFFFF, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stationFind(c.freq), c.index) << c.freq;
}

TEST_F(Stations, StepAroundTheDefaults)
{
    // From a frequency between two stations a step goes to the neighbour on that side. At either
    // end, and above the last station in both directions, the tuner stays put. Direction 0 acts
    // like a step up: 8700 goes to 8750.
    struct Case { uint16_t from; int8_t direction; uint16_t expected; } cases[] = {
        {9950, +1, 10040}, {9950, -1, 9890},  {9955, +1, 10040}, {9955, -1, 9950},
        {8750, -1, 8750},  {8750, +1, 9240},  {8700, -1, 8700},  {8700, +1, 8750},
        {8700, 0, 8750},   {10795, +1, 10795}, {10795, -1, 10795}, {10790, +1, 10790},
        {10790, -1, 10710},
    };
    for (const Case& c : cases) {
        start(c.from);
        stationStep(c.direction);
        EXPECT_EQ(tunerState().status.freq, c.expected) << c.from << " " << int(c.direction);
    }
}

TEST_F(Stations, NameIsAlwaysTerminated)
{
    start(9950);
    Block block(StationMemorySize, 0);
    putRecord(block, 0, 8800, "abcdefghijklmnopqrstuvwxyz0123");  // 30 bytes, no zero
    putRecord(block, 1, 8900, "next");
    putRecord(block, 3, 0xFFFF, "");
    // The erased slot gets a name of Z bytes, so a lookup that ignored the end of the list would
    // return visible text instead of an empty string.
    std::memset(block.data() + 3 * StationRecordSize + 2, 'Z', StationNameSize);
    load(block);

    EXPECT_STREQ(stationName(0), "abcdefghijklmnopqrstuvwxyz0123");
    EXPECT_STREQ(stationName(1), "next");
    for (int8_t index : {int8_t(-1), int8_t(-128), int8_t(2), int8_t(3), int8_t(31), int8_t(32), int8_t(127)})
        EXPECT_STREQ(stationName(index), "") << int(index);
}

TEST_F(Stations, StoreRenamesOrInserts)
{
    start(9950);
    stationStore(9950, "X");
    EXPECT_EQ(stationCount(), 23);
    EXPECT_STREQ(stationName(9), "X");
    // The following record must be intact, as renaming writes in place and moves nothing.
    EXPECT_EQ(freqOf(10), 10040);

    Block before = snapshot();
    stationStore(9970, "New");
    EXPECT_EQ(stationCount(), 24);
    // 9970 belongs between 9950 in slot 9 and 10040 in slot 10, so it takes slot 10 and pushes the
    // rest up.
    EXPECT_EQ(stationFind(9970), 10);
    EXPECT_STREQ(stationName(10), "New");
    Block after = snapshot();
    // Records 10..22 move up by one, unchanged.
    EXPECT_TRUE(std::equal(before.begin() + 10 * StationRecordSize, before.begin() + 23 * StationRecordSize,
                           after.begin() + 11 * StationRecordSize));
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + 10 * StationRecordSize, after.begin()));
}

TEST_F(Stations, StoreCopiesAtMostThirtyBytesOfTheName)
{
    start(9950);
    stationStore(9950, "Radio with a name far longer than thirty bytes");
    EXPECT_STREQ(stationName(9), "Radio with a name far longer t");
    EXPECT_EQ(freqOf(10), 10040);

    // The new name is shorter than the one in slot 1, so the bytes behind it must be zeroed or the
    // tail of the old name would remain.
    stationStore(9240, "ab");
    const uint8_t* name = memRead() + 1 * StationRecordSize + 2;
    for (int i = 2; i < StationNameSize; ++i)
        EXPECT_EQ(name[i], 0) << "byte " << i;

    stationStore(9370, nullptr);
    EXPECT_STREQ(stationName(2), "");
    EXPECT_EQ(stationFind(9370), 2);
}

TEST_F(Stations, StoreIntoEmptyList)
{
    start(9950);
    memErase();
    stationStore(9000, "One");
    EXPECT_EQ(stationCount(), 1);
    EXPECT_STREQ(stationName(0), "One");
    EXPECT_EQ(freqOf(1), 0);
}

TEST_F(Stations, StoreAboveTheLastAppends)
{
    start(9950);
    stationStore(10800, "Top");
    EXPECT_EQ(stationCount(), 24);
    EXPECT_EQ(freqOf(23), 10800);
    EXPECT_STREQ(stationName(23), "Top");
}

TEST_F(Stations, FullListDropsTheHighest)
{
    start(9950);
    Block block(StationMemorySize, 0);
    // The slots run from 8800 to 8800 + 20 * 31 = 9420, leaving no free one. Inserting 8810
    // therefore pushes 9420 out and makes 9400 the last, while a frequency above 9420 has no place
    // and is dropped itself.
    for (int i = 0; i < StationSlots; ++i)
        putRecord(block, i, static_cast<uint16_t>(8800 + 20 * i), "s");
    load(block);
    ASSERT_EQ(stationCount(), 32);

    stationStore(9500, "above");  // above the last (9420): nothing changes
    EXPECT_EQ(snapshot(), block);

    stationStore(8810, "between");
    EXPECT_EQ(stationCount(), 32);
    EXPECT_EQ(stationFind(8810), 1);
    EXPECT_EQ(freqOf(2), 8820);
    EXPECT_EQ(freqOf(31), 9400);
    EXPECT_EQ(stationFind(9420), -1);
}

TEST_F(Stations, DeleteClosesTheList)
{
    start(9950);
    Block before = snapshot();
    stationDelete(8750);
    EXPECT_EQ(stationCount(), 22);
    Block after = snapshot();
    // Records 1 to 22 move down by one, and the slot freed at the end is zeroed so that it ends
    // the list.
    EXPECT_TRUE(std::equal(before.begin() + StationRecordSize, before.begin() + 23 * StationRecordSize, after.begin()));
    for (int i = 22 * StationRecordSize; i < StationMemorySize; ++i)
        ASSERT_EQ(after[i], 0) << "byte " << i;

    stationDelete(9955);  // not stored
    EXPECT_EQ(snapshot(), after);
}

TEST_F(Stations, DeleteRemovesEveryRecordWithThatFrequency)
{
    start(9950);
    Block block(StationMemorySize, 0);
    putRecord(block, 0, 8800, "a");
    putRecord(block, 1, 9000, "b");
    putRecord(block, 2, 9000, "c");
    putRecord(block, 3, 9100, "d");
    load(block);
    // Both records with 9000 go in a single call, which brings "d" from slot 3 to slot 1.
    stationDelete(9000);
    EXPECT_EQ(stationCount(), 2);
    EXPECT_STREQ(stationName(1), "d");
}

TEST_F(Stations, ErasedRecordEndsTheList)
{
    // The record for 9000 lies behind an erased slot, so count, find and step do not reach it.
    // Storing or deleting rewrites the memory from the visible records, after which the hidden one
    // is gone for good.
    Block block(StationMemorySize, 0);
    putRecord(block, 0, 8800, "a");
    putRecord(block, 1, 0xFFFF, "");
    putRecord(block, 2, 9000, "hidden");

    start(8800);
    load(block);
    EXPECT_EQ(stationCount(), 1);
    EXPECT_EQ(stationFind(9000), -1);
    stationStep(+1);
    EXPECT_EQ(tunerState().status.freq, 8800);

    stationStore(8900, "b");
    EXPECT_EQ(freqs()[0], 8800);
    EXPECT_EQ(freqs()[1], 8900);
    EXPECT_EQ(freqs()[2], 0);
    EXPECT_EQ(stationCount(), 2);

    start(8800);
    load(block);
    stationDelete(8800);
    EXPECT_EQ(stationCount(), 0);
    EXPECT_EQ(freqs()[2], 0);
    EXPECT_EQ(freqs()[1], 0);
}

TEST_F(Stations, MemWriteStopsAtTheBlockEnd)
{
    start(9950);
    std::vector<uint8_t> source(2000, 'A');
    memWrite(source.data(), static_cast<int>(source.size()));
    // The bytes 'A' 'A' read as frequency 0x4141, which is neither 0 nor 0xFFFF, so every slot
    // counts as a station.
    EXPECT_EQ(stationCount(), 32);
    EXPECT_STREQ(stationName(31), std::string(30, 'A').c_str());

    Block before = snapshot();
    memWrite(source.data(), -5);
    EXPECT_EQ(snapshot(), before);
}

namespace {

// A keeper double: the block it holds for loading, and every block it was given.
struct KeeperDouble {
    bool holds = false;
    Block block;
    std::vector<Block> saved;
};
// The keeper's lambdas capture nothing, so the state they share with the tests has to live at
// namespace scope.
KeeperDouble kept;

// The first entry fills the block and returns whether it held one; false leaves the default list
// in place. The second receives the block after a change.
const StationKeeper keeperDouble = {
    [](uint8_t* block) {
        if (kept.holds)
            std::memcpy(block, kept.block.data(), StationMemorySize);
        return kept.holds;
    },
    [](const uint8_t* block) { kept.saved.emplace_back(block, block + StationMemorySize); },
};

struct KeptStations : PowerOnTest {
    void SetUp() override
    {
        PowerOnTest::SetUp();
        kept = KeeperDouble{};
        stationsSetKeeper(&keeperDouble);
    }
    // The keeper stays attached across start(), so it is removed here before tests that expect the
    // default list can run.
    void TearDown() override { stationsSetKeeper(nullptr); }
};

}  // namespace

TEST_F(KeptStations, TheKeptListIsLoadedAndEveryRewriteKept)
{
    kept.holds = true;
    kept.block.assign(StationMemorySize, 0);
    putRecord(kept.block, 0, 9000, "One");
    putRecord(kept.block, 1, 10000, "Two");
    start(9000);
    EXPECT_EQ(snapshot(), kept.block);
    EXPECT_STREQ(stationName(1), "Two");
    EXPECT_TRUE(kept.saved.empty());  // loading gives nothing back

    // One change hands over one complete block, equal to the memory after the change, not just the
    // record concerned.
    stationStore(9500, "Mid");
    ASSERT_EQ(kept.saved.size(), 1u);
    EXPECT_EQ(kept.saved[0], snapshot());
    EXPECT_EQ(freqOf(1), 9500);
    stationDelete(12345);  // not stored: the memory is untouched
    EXPECT_EQ(kept.saved.size(), 1u);
    stationDelete(9000);
    ASSERT_EQ(kept.saved.size(), 2u);
    EXPECT_EQ(kept.saved[1], snapshot());
    EXPECT_EQ(stationCount(), 2);
}

TEST_F(KeptStations, NothingKeptLeavesTheDefaultList)
{
    start(9950);
    EXPECT_EQ(stationCount(), 23);
    // Both entries may be null: start-up then uses the default list, and storing still works
    // without handing the block to anyone.
    const StationKeeper empty = {nullptr, nullptr};
    stationsSetKeeper(&empty);
    start(9950);
    EXPECT_EQ(stationCount(), 23);
    stationStore(9955, "X");
    EXPECT_EQ(stationCount(), 24);
    EXPECT_TRUE(kept.saved.empty());
}
