// What the window works with, as the command line names it: the settings
// store (the desktop's, a settings file, or memory only) and the station
// memory file. Checked before the application exists, so that a path that
// cannot be used ends the program with a message and needs no display.
#pragma once

#include <QString>

#include <memory>

struct CommandLine;
class SettingsStore;

// Checks the files the options name; creates a missing settings file (and its
// folder). False, with a one-line error naming the option, when one cannot be
// used. A settings file that can be read but not written only gets a warning.
bool checkProfileFiles(const CommandLine& options, QString& error, QString& warning);

// The settings store the options choose.
std::unique_ptr<SettingsStore> openSettingsStore(const CommandLine& options);
