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
}

void detachHost() { attachHost(HostHooks{}); }

const HostHooks& attachedHost() { return attached; }
