// What the fuzz targets share: a scratch folder of their own and writing an input to a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// A folder for this process's files, made on first use and removed at exit.
const std::string& scratch();
// Writes the bytes to a file in the scratch folder and returns its path.
std::string writeScratch(const std::string& name, const uint8_t* data, size_t size);
// Aborts (a finding) with a message when the condition fails.
void check(bool condition, const char* what);

}  // namespace fuzz
