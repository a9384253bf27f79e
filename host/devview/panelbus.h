// The device's panel bus, which the traffic figure measures against: the
// clock the device runs it at, and the highest clock the command line takes.
#pragma once

namespace panelbus {

constexpr double DefaultMhz = 40;
constexpr int MaxMhz = 1000;

}  // namespace panelbus
