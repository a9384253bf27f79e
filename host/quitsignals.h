// SIGTERM, SIGINT and SIGHUP end the program the way closing the window does:
// the handler only writes the signal's number to a pipe, and the event loop
// (or a run without one, by asking) reads it from there. A second one of the
// same signal, while the first is still being handled, ends the program at once.
#pragma once

namespace quitsignals {

// From now on each of the three signals quits the application's event loop.
// Call once, after the QCoreApplication exists; false when the pipe or a
// handler cannot be set up (the signals then keep their default action).
bool quitOnSignals();
// The signal caught so far, or 0; reading the pipe, so a run without an event
// loop can ask between steps. Not from the handler.
int caught();
// The exit status of a run a signal stopped: 128 + the signal's number.
inline int exitStatus(int signal) { return 128 + signal; }

}  // namespace quitsignals
