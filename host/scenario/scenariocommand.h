// panorin --scenario FILE... [--output DIR] [--junit FILE] [--update]: plays
// each file, reports on the terminal (and in JUnit XML), and gives the exit
// code: 0 when every expectation held, 1 when one failed, 2 when a file could
// not be run (or the output folder or report cannot be written).
#pragma once

struct CommandLine;

int runScenarios(const CommandLine& options);
