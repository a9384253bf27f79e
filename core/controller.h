// The Controller's entry points: start-up, the 1 ms tick and the 40 ms frame.
#pragma once

// initDisplay, inputInit, audioInit, tunerInit, stationsInit, spectrumInit, then the kept clock
// offset (clockInit) and the stored pin option (pinsConfigInit).
void controllerStart();
// Returns every Controller record to its power-on state, as a reset of the device does; the
// next controllerStart starts afresh. (A running program never needs it; tests start with it.)
void controllerReset();
// inputScan, then countdownTick.
void controllerTick();
// dispatchCommand, showScreen, then decodeCommand.
void controllerFrame();
