/*
 * Keeps a copy of the host's hook table and hands each of its pointers to the Controller part
 * concerned.
 */
#include "hooks.h"

namespace {
HostHooks attached;
}

void attachHost(const HostHooks& hooks)
{
    attached = hooks;
    platformSetClockKeeper(hooks.clockKeeper);
    remoteAttach(hooks.remote);
    stationsSetKeeper(hooks.stations);
    spectrumAttachSource(hooks.sound);
}

void detachHost() { attachHost(HostHooks{}); }

const HostHooks& attachedHost() { return attached; }
