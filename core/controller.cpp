/*
 * Fixes the order in which the program's modules are started, reset and run, as plain lists of
 * calls.
 */
#include "core/controller.h"

#include "core/commands.h"
#include "core/dispatch.h"
#include "core/hwhooks.h"
#include "core/input.h"
#include "core/texts/texts.h"
#include "gfx/canvas.h"
#include "models/audio.h"
#include "models/clock.h"
#include "models/nameedit.h"
#include "models/spectrum.h"
#include "models/stations.h"
#include "models/tuner.h"
#include "screens/manager.h"
#include "screens/menu/menu.h"

void controllerStart()
{
    initDisplay();
    inputInit();
    audioInit();
    tunerInit();
    stationsInit();
    spectrumInit();
    clockInit();
    pinsConfigInit();
}

void controllerReset()
{
    gfxReset();
    textReset();
    inputReset();
    decodeReset();
    dispatchReset();
    pinsConfigReset();
    audioReset();
    tunerReset();
    stationsReset();
    spectrumReset();
    clockReset();
    nameEditReset();
    menuReset();
    screensReset();
}

void controllerTick()
{
    inputScan();
    countdownTick();
}

// Decoding comes last, so input read in one frame is carried out and drawn in the next; decoding
// first would overwrite the power-on command before it was carried out.
void controllerFrame()
{
    dispatchCommand();
    showScreen();
    decodeCommand();
}
