// The four icon sets.
#pragma once
#include <string>
#include <vector>

#include "emit.h"

std::vector<FontSource> buildIconSets(const std::string& iconFontPath, const std::string& letteringFontPath);
