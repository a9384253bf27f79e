// The Controller's time base, for every host: a tick every millisecond, a
// frame every 40th, and how far a host catches up after it was held up.
#pragma once

namespace timing {

// The period of the Controller's tick (input scan, countdowns).
constexpr int TickMs = 1;
// The period of the Controller's frame (command, screen, decoding).
constexpr int FrameMs = 40;
constexpr int TicksPerFrame = FrameMs / TickMs;
constexpr int FramesPerSecond = 1000 / FrameMs;
// Ticks owed beyond this are dropped (after a suspend, time does not race).
constexpr int MaxOwedTicks = 10000;

}  // namespace timing
