/*
 * Defines Icons48 with no entries, so glyph lookups return null.
 */
#include "gfx/font.h"
const Font Icons48 = {0, nullptr};
