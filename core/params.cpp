/*
 * Holds the factory defaults in one constant table and finds them by a linear search on the id.
 * Values are signed in the table but returned as their 16-bit pattern, so NS comes out as 0x8000,
 * the same answer as for an id without a row.
 */
#include "core/params.h"

namespace {
constexpr int16_t NS = -32768;  // no value
}

// Row order is free, as 69 after 2 shows, but the first row with an id wins. The extern
// declaration in the header gives this constexpr array external linkage.
constexpr ParamDefault ParamDefaults[ParamDefaultCount] = {
    {0, 0},     {1, 5},     {2, 0},     {69, 0},    {3, 0},     {4, 0},     {5, 0},
    {6, 0},     {16, 0},    {17, 1},    {18, 2},    {19, 3},    {20, 4},    {21, 5},
    {22, 6},    {23, 7},    {24, 0},    {25, 0},    {26, 0},    {27, 0},    {28, 0},
    {29, 0},    {30, 0},    {31, 0},    {32, 0},    {33, 0},    {34, 0},    {35, 0},
    {36, 0},    {37, 0},    {38, 0},    {39, 0},    {40, 0},    {48, 4},    {49, 0},
    {50, 1},    {51, 0},    {52, 0},    {53, 0},    {54, 1},    {55, 0},    {56, 15},
    {57, 9950}, {64, 3},    {65, 32},   {66, 0},    {67, 0},    {68, 4},    {128, 0},
    {129, NS},  {130, NS},  {131, NS},  {132, NS},  {133, NS},  {134, NS},  {135, NS},
    {136, NS},  {137, NS},  {138, NS},  {139, NS},  {140, NS},  {141, NS},  {142, NS},
    {143, NS},  {144, NS},  {145, NS},  {146, NS},  {147, NS},  {148, NS},  {149, NS},
    {150, NS},  {151, NS},  {152, NS},  {153, NS},  {154, NS},  {155, NS},  {156, NS},
    {157, NS},  {158, NS},  {159, NS},  {160, NS},  {161, NS},  {162, NS},  {163, NS},
    {164, NS},  {165, NS},  {166, NS},  {167, NS},  {168, NS},  {169, NS},
};
// The bound is the header's: a missing row would leave the last one empty.
static_assert(ParamDefaults[ParamDefaultCount - 1].id != 0, "a row for every stored parameter");

uint16_t paramDefault(uint16_t id)
{
    for (const ParamDefault& row : ParamDefaults) {
        if (static_cast<uint16_t>(row.id) == id)
            return static_cast<uint16_t>(row.value);
    }
    return ParamNotStored;
}
