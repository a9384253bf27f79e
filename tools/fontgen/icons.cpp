#include "icons.h"

std::vector<FontSource> buildIconSets(const std::string&, const std::string&) { return {}; }
