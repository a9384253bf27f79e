/*
 * Defines Icons24 with no entries, so glyph lookups return null.
 */
#include "gfx/font.h"
const Font Icons24 = {0, nullptr};
