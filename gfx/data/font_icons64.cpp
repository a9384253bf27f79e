/*
 * Defines Icons64 with no entries, so glyph lookups return null.
 */
#include "gfx/font.h"
const Font Icons64 = {0, nullptr};
