/*
 * Defines Icons32 with no entries, so glyph lookups return null.
 */
#include "gfx/font.h"
const Font Icons32 = {0, nullptr};
