/*
 * Keeps a station list as fixed 32-byte records in one memory block, in ascending frequency,
 * ending at the first empty record. Lookups and stepping read the block directly. Storing and
 * deleting build the new list in a work area, then erase the block, copy the list back and hand
 * the block to the keeper. The work area is the graphics image buffer, so loading, storing and
 * deleting overwrite whatever image data it held.
 */
#include "models/stations.h"

#include "gfx/canvas.h"
#include "models/tuner.h"

namespace {

static_assert(sizeof(StationRecord) == StationRecordSize, "a station record is 32 bytes");
static_assert(ImageBufferSize >= StationMemorySize, "the work area holds the whole block");

struct DefaultStation {
    uint16_t freq;
    const char* name;
};

// Entries must be in ascending frequency: they are copied as they stand, and stationStep and
// stationStore rely on the order.
constexpr DefaultStation defaultStations[] = {
    {8750, "Relax FM"},
    {9240, "Радио-Минск"},
    {9370, "Юмор FM"},
    {9410, "Легенды FM"},
    {9620, "Мелодии Века"},
    {9740, "Минская Волна"},
    {9800, "Авторадио"},
    {9840, "Новое радио"},
    {9890, "Русское радио"},
    {9950, "Радио Юнистар"},
    {10040, "Хит-радио"},
    {10120, "Пилот FM"},
    {10170, "Центр FM"},
    {10210, "Радио РОКС"},
    {10250, "Народное радио"},
    {10290, "Культура"},
    {10370, "Радиус-FM"},
    {10460, "Радио Би-Эй"},
    {10510, "Столица"},
    {10570, "Душевное радио"},
    {10620, "1 национальный"},
    {10710, "Радио Мир"},
    {10790, "Альфа радио"},
};

struct Block {
    uint8_t bytes[StationMemorySize];
};

constexpr Block defaultBlock()
{
    // The block starts as zeros, so slots after the last default station read as empty and short
    // names are zero-filled.
    Block block{};
    int r = 0;
    for (const DefaultStation& station : defaultStations) {
        uint8_t* rec = block.bytes + r * StationRecordSize;
        // The low byte goes first, as recordFreq reads it: 8750 is 0x222E and is stored as 0x2E,
        // 0x22.
        rec[0] = static_cast<uint8_t>(station.freq & 0xFF);
        rec[1] = static_cast<uint8_t>(station.freq >> 8);
        for (int i = 0; i < StationNameSize && station.name[i]; ++i)
            rec[2 + i] = static_cast<uint8_t>(station.name[i]);
        ++r;
    }
    return block;
}

// The station memory: filled with the default list at program start.
Block memory = defaultBlock();

struct Stations {
    const uint8_t* list;
    uint8_t* work;
    // Holds the text stationName returns, so the next call overwrites it. The extra byte is for
    // the terminator, which a full 30-byte name lacks in its record.
    char name[StationNameSize + 1];
};

Stations stations = {memory.bytes, nullptr, {}};
const StationKeeper* keeper = nullptr;

uint16_t recordFreq(const uint8_t* rec) { return static_cast<uint16_t>(rec[0] | rec[1] << 8); }

bool isEmpty(uint16_t freq) { return freq == 0 || freq == 0xFFFF; }

const uint8_t* record(int index) { return stations.list + index * StationRecordSize; }

uint16_t freqAt(int index) { return recordFreq(record(index)); }

// The block was rewritten: the keeper keeps it.
void kept()
{
    if (keeper && keeper->save)
        keeper->save(memory.bytes);
}

// Fetches the buffer on first use, so storing and deleting also work when stationsInit has not run
// since the start or a reset.
uint8_t* workArea()
{
    if (!stations.work)
        stations.work = gfxImageBuffer();
    return stations.work;
}

void copyRecord(uint8_t* dst, const uint8_t* src)
{
    for (int i = 0; i < StationRecordSize; ++i)
        dst[i] = src[i];
}

void writeRecord(uint8_t* dst, uint16_t freq, const char* name)
{
    dst[0] = static_cast<uint8_t>(freq & 0xFF);
    dst[1] = static_cast<uint8_t>(freq >> 8);
    int i = 0;
    for (; i < StationNameSize && name[i]; ++i)
        dst[2 + i] = static_cast<uint8_t>(name[i]);
    // The work area holds old data, so the rest of the name must be cleared explicitly.
    for (; i < StationNameSize; ++i)
        dst[2 + i] = 0;
}

}  // namespace

const uint8_t* memRead() { return memory.bytes; }

void memErase()
{
    for (uint8_t& b : memory.bytes)
        b = 0;
}

// Bytes past n keep their old values, which is why callers erase the block before writing a
// shorter list.
void memWrite(const uint8_t* source, int n)
{
    if (n > StationMemorySize)
        n = StationMemorySize;
    for (int i = 0; i < n; ++i)
        memory.bytes[i] = source[i];
}

// The keeper is not called, so the list it holds stays as it was.
void stationsReset()
{
    memory = defaultBlock();
    stations = {memory.bytes, nullptr, {}};
}

void stationsSetKeeper(const StationKeeper* k) { keeper = k; }

void stationsInit()
{
    stations.list = memRead();
    stations.work = gfxImageBuffer();
    // Loading goes to the work area first, so a load that answers false leaves the current list
    // untouched.
    if (keeper && keeper->load && keeper->load(stations.work)) {
        memErase();
        memWrite(stations.work, StationMemorySize);
    }
}

uint8_t stationCount()
{
    uint8_t count = 0;
    // The slot number is tested first, so a full list never reads past the block.
    while (count < StationSlots && !isEmpty(freqAt(count)))
        ++count;
    return count;
}

int8_t stationFind(uint16_t freq)
{
    for (int8_t i = 0; i < StationSlots; ++i) {
        const uint16_t f = freqAt(i);
        if (isEmpty(f))
            return -1;
        if (f == freq)
            return i;
    }
    return -1;
}

const char* stationName(int8_t index)
{
    char* out = stations.name;
    int n = 0;
    if (index >= 0 && index < StationSlots && !isEmpty(freqAt(index))) {
        const uint8_t* name = record(index) + 2;
        while (n < StationNameSize && name[n]) {
            out[n] = static_cast<char>(name[n]);
            ++n;
        }
    }
    out[n] = '\0';
    return out;
}

void stationTune(int8_t index)
{
    if (index < 0 || index >= StationSlots)
        return;
    tunerSetFreq(freqAt(index));
}

// Tunes to the nearest station above or below the current frequency, without wrapping. With 8750,
// 9240 and 9370 stored and 9300 tuned, up gives 9370; down stops at 9370, the first one not below,
// and takes the one before it, 9240.
void stationStep(int8_t direction)
{
    const uint16_t cur = tunerState().status.freq;
    for (int8_t i = 0; i < StationSlots; ++i) {
        const uint16_t f = freqAt(i);
        if (isEmpty(f))
            return;
        if (direction >= 0) {
            if (f > cur) {
                stationTune(i);
                return;
            }
        } else if (f >= cur) {
            if (i > 0)
                stationTune(static_cast<int8_t>(i - 1));
            return;
        }
    }
}

// Merges one station into the sorted list: storing 9000 between 8750 and 9240 copies the first,
// writes 9000, then copies the second. A frequency already stored gets the new name. In a full
// list a new lower frequency pushes out the last record, and one above all the others is not
// added.
void stationStore(uint16_t freq, const char* name)
{
    // The name may live anywhere, even in the work area: take it first.
    char newName[StationNameSize] = {};
    for (int i = 0; name && i < StationNameSize && name[i]; ++i)
        newName[i] = name[i];

    uint8_t* work = workArea();
    int written = 0;
    int src = 0;
    bool inserted = false;
    bool endOfList = false;
    while (written < StationSlots) {
        const uint16_t f = freqAt(src);
        uint8_t* dst = work + written * StationRecordSize;
        if (isEmpty(f)) {
            endOfList = true;
            break;
        }
        if (f < freq) {
            copyRecord(dst, record(src));
            ++src;
        } else if (f == freq) {
            writeRecord(dst, freq, newName);
            inserted = true;
            ++src;
        } else if (inserted) {
            copyRecord(dst, record(src));
            ++src;
        } else {
            writeRecord(dst, freq, newName);
            inserted = true;
        }
        ++written;
    }
    // The list ended before a higher frequency turned up, so the station goes last; reaching an
    // empty slot proves there is room.
    if (endOfList && !inserted) {
        writeRecord(work + written * StationRecordSize, freq, newName);
        ++written;
    }

    memErase();
    memWrite(work, written * StationRecordSize);
    kept();
}

void stationDelete(uint16_t freq)
{
    uint8_t* work = workArea();
    int written = 0;
    bool skipped = false;
    bool endOfList = false;
    for (int i = 0; i < StationSlots; ++i) {
        const uint16_t f = freqAt(i);
        if (isEmpty(f)) {
            endOfList = true;
            break;
        }
        if (f == freq) {
            skipped = true;
            continue;
        }
        copyRecord(work + written * StationRecordSize, record(i));
        ++written;
    }
    // The end was reached without a match, so nothing changed and neither the block nor the keeper
    // is touched.
    if (endOfList && !skipped)
        return;

    memErase();
    memWrite(work, written * StationRecordSize);
    kept();
}
