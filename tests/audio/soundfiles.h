// Test sound files made with sox (and libsndfile for Opus, which sox does not write) in a
// temporary folder that lives as long as the test program.
#pragma once
#include <string>

namespace soundtest {

// The folder; made on first use.
const std::string& folder();
// Makes folder()/name with sox from nothing: `sox -n FORMAT FILE EFFECTS`, for example
// sox("tone.wav", "-r 48000 -c 2 -b 16", "synth 1 sine 1000 gain -6"). Answers the path;
// fails the test when sox fails.
std::string sox(const std::string& name, const std::string& format, const std::string& effects);
// Encodes a file as Ogg Opus with libsndfile; answers the new path.
std::string toOpus(const std::string& from, const std::string& name);
// Writes bytes as a file; answers the path.
std::string writeFile(const std::string& name, const std::string& bytes);

}  // namespace soundtest
