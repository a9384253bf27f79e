// The Controller's entry points: start-up, the 1 ms tick and the 40 ms frame.
#pragma once

// initDisplay, inputInit, audioInit, tunerInit, stationsInit, spectrumInit.
void controllerStart();
// inputScan, then countdownTick.
void controllerTick();
// dispatchCommand, showScreen, then decodeCommand.
void controllerFrame();
