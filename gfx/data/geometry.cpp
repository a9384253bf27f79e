/*
 * Holds the layout table for six panel sizes and the one colour scheme, constant data handed out
 * by pointer. Each accessor picks its set by a fixed index, so table order and accessors must
 * change together. The sets store only the addresses of fonts defined elsewhere.
 */
#include "gfx/data/geometry.h"

namespace {

// Values follow GeometrySet's member order, so a member added in the middle shifts the rest. In
// each set a bar's length is a multiple of its count: 116 / 58 = 2, 410 / 82 = 5. editorArea is
// centred across the panel: 40 + 400 + 40 = 480.
const GeometrySet sets[6] = {
    {
        {0, 0, 160, 128}, &Digits40, &Digits30, &Text28Bold, 4, 54, 96, &Text14Bold, &Text12, 7,
        &Text28Bold, 28, {58, 1, 30, 116, 5, 2}, 2, 0, 1, 1, &Text28Bold, &Text14,
        {64, 1, 30, 128, 5, 2}, 1, {2, 29, 156, 70}, &Text14, &Text28Bold, &Icons24,
    },
    {
        {0, 0, 176, 132}, &Digits42, &Digits30, &Text32, 6, 56, 96, &Text16Bold, &Text12, 7,
        &Text32, 28, {66, 1, 36, 132, 5, 2}, 2, 0, 1, 1, &Text32, &Text16,
        {72, 1, 36, 144, 5, 2}, 2, {8, 26, 160, 80}, &Text16, &Text32, &Icons24,
    },
    {
        {0, 0, 220, 176}, &Digits58, &Digits40, &Text32, 10, 78, 126, &Text20Bold, &Text18, 7,
        &Text32, 36, {58, 2, 40, 174, 7, 2}, 2, 1, 1, 2, &Text32, &Text20Bold,
        {62, 2, 40, 186, 7, 2}, 2, {2, 38, 216, 100}, &Text20Bold, &Text32, &Icons32,
    },
    {
        {0, 0, 320, 240}, &Digits80, &Digits64, &Text54, 10, 100, 170, &Text28Bold, &Text22Bold, 8,
        &Text54, 56, {60, 2, 60, 240, 10, 2}, 3, 0, 2, 2, &Text54, &Text28Bold,
        {66, 2, 60, 264, 10, 2}, 3, {30, 50, 260, 140}, &Text28Bold, &Text54, &Icons48,
    },
    {
        {0, 0, 400, 240}, &Digits80, &Digits64, &Text54, 10, 100, 170, &Text28Bold, &Text22Bold, 8,
        &Text54, 56, {80, 2, 60, 320, 10, 2}, 4, 1, 2, 2, &Text54, &Text28Bold,
        {86, 2, 60, 344, 10, 2}, 3, {50, 50, 300, 140}, &Text28Bold, &Text54, &Icons48,
    },
    {
        {0, 0, 480, 320}, &Digits120, &Digits96, &Text72, 4, 124, 224, &Text32Bold, &Text24Bold, 10,
        &Text72, 70, {76, 3, 80, 380, 15, 2}, 4, 1, 2, 3, &Text72, &Text32Bold,
        {82, 3, 80, 410, 15, 2}, 4, {40, 80, 400, 160}, &Text32Bold, &Text72, &Icons64,
    },
};

// Ordered as the Colour enum: color[Colour::Panel], index 5, is 0x2124.
const ColorScheme scheme = {{0xFFFF, 0x0000, 0x8410, 0x87FF, 0xFFF0, 0x2124, 0x07FF}};

}  // namespace

const GeometrySet* geometry160x128() { return &sets[0]; }
const GeometrySet* geometry176x132() { return &sets[1]; }
const GeometrySet* geometry220x176() { return &sets[2]; }
const GeometrySet* geometry320x240() { return &sets[3]; }
const GeometrySet* geometry400x240() { return &sets[4]; }
const GeometrySet* geometry480x320() { return &sets[5]; }
const ColorScheme* colorScheme() { return &scheme; }
