// The Controller's views by name: the key scenario files write and the title
// the device-state view shows.
#pragma once

#include "screens/manager.h"

struct ViewName {
    ViewMode view;      // the row's own index
    const char* key;    // "AudioParam"
    const char* title;  // "Audio parameter"
};

// clang-format off
constexpr ViewName ViewNames[ViewModeCount] = {
    {ViewMode::Standby, "Standby", "Stand-by"},
    {ViewMode::Time, "Time", "Time"},
    {ViewMode::Spectrum, "Spectrum", "Spectrum"},
    {ViewMode::Input, "Input", "Input"},
    {ViewMode::AudioParam, "AudioParam", "Audio parameter"},
    {ViewMode::Tuner, "Tuner", "Tuner"},
    {ViewMode::Menu, "Menu", "Setup menu"},
    {ViewMode::NameEdit, "NameEdit", "Station-name editor"},
    {ViewMode::Timer, "Timer", "Sleep timer"},
};
// clang-format on

constexpr bool viewNamesInOrder()
{
    for (int i = 0; i < ViewModeCount; ++i)
        if (static_cast<int>(ViewNames[i].view) != i)
            return false;
    return true;
}
static_assert(viewNamesInOrder(), "each row at its view's index");
