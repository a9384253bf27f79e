// Scripted journeys that end on one screen each: the screen gallery and its
// golden images.
#pragma once

#include <QString>

#include <functional>
#include <vector>

#include "panel.h"

namespace panel {

struct Scenario {
    QString name;
    Panel::Settings settings;
    std::function<void(Panel&)> play;
};

const std::vector<Scenario>& scenarios();

}  // namespace panel
