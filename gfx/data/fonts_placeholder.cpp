// Empty fonts until the generated ones land.
#include "gfx/font.h"

// A zero count and null entries fail hasEntries in gfx/text.cpp: gfxWriteChar returns 0 without
// drawing, widths measure 0 and the cursor stays put. The extern declarations in font.h give these
// constants external linkage; const alone would keep them internal.
const Font Text12 = {0, nullptr};
const Font Text14 = {0, nullptr};
const Font Text14Bold = {0, nullptr};
const Font Text16 = {0, nullptr};
const Font Text16Bold = {0, nullptr};
const Font Text18 = {0, nullptr};
const Font Text20Bold = {0, nullptr};
const Font Text22Bold = {0, nullptr};
const Font Text24Bold = {0, nullptr};
const Font Text28Bold = {0, nullptr};
const Font Text32 = {0, nullptr};
const Font Text32Bold = {0, nullptr};
const Font Text54 = {0, nullptr};
const Font Text72 = {0, nullptr};
const Font Digits30 = {0, nullptr};
const Font Digits40 = {0, nullptr};
const Font Digits42 = {0, nullptr};
const Font Digits58 = {0, nullptr};
const Font Digits64 = {0, nullptr};
const Font Digits80 = {0, nullptr};
const Font Digits96 = {0, nullptr};
const Font Digits120 = {0, nullptr};
const Font Icons24 = {0, nullptr};
const Font Icons32 = {0, nullptr};
const Font Icons48 = {0, nullptr};
const Font Icons64 = {0, nullptr};
