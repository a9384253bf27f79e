#include "core/controller.h"

#include "core/commands.h"
#include "core/dispatch.h"
#include "core/input.h"
#include "models/audio.h"
#include "models/spectrum.h"
#include "models/stations.h"
#include "models/tuner.h"
#include "screens/manager.h"

void controllerStart()
{
    initDisplay();
    inputInit();
    audioInit();
    tunerInit();
    stationsInit();
    spectrumInit();
}

void controllerTick()
{
    inputScan();
    countdownTick();
}

void controllerFrame()
{
    dispatchCommand();
    showScreen();
    decodeCommand();
}
