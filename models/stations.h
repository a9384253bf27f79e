// Up to 32 stored FM stations, sorted by frequency, in a 1024-byte block that
// stands for the device's station memory.
#pragma once
#include <cstdint>

constexpr int StationRecordSize = 32;
constexpr int StationNameSize = 30;
constexpr int StationSlots = 32;
constexpr int StationMemorySize = StationRecordSize * StationSlots;

// Record layout: freq (uint16, little-endian; 0 or 0xFFFF = empty), name (30 bytes).
struct StationRecord {
    uint8_t freq[2];
    char name[StationNameSize];
};

const uint8_t* memRead();
void memErase();
void memWrite(const uint8_t* source, int n);

// Host side: where the station memory is kept between runs. load fills the
// 1024-byte block and answers false when nothing usable is kept (the default
// list stays); save gets the whole block after each store or delete that
// rewrote it. Null (the start): the list lives in memory only. The keeper
// stays attached across stationsReset.
struct StationKeeper {
    bool (*load)(uint8_t* block);
    void (*save)(const uint8_t* block);
};
void stationsSetKeeper(const StationKeeper* keeper);

// Power-on state: the station memory holds the default list again.
void stationsReset();
// Takes the station memory (from the keeper, if one keeps a list) and the work area.
void stationsInit();
uint8_t stationCount();
int8_t stationFind(uint16_t freq);
// Always a terminated text; "" for an index outside 0..31.
const char* stationName(int8_t index);
void stationTune(int8_t index);
void stationStep(int8_t direction);
void stationStore(uint16_t freq, const char* name);
void stationDelete(uint16_t freq);
