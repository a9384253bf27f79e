// The one wiring point between a host and the Controller: every hook a host
// gives the Controller, installed together by attachHost and removed together
// by detachHost. A null field leaves that part of the Controller on its own,
// as a device with nothing fitted there. No Qt: every host compiles it.
#pragma once

#include "core/platform.h"
#include "core/remote.h"
#include "models/spectrum.h"
#include "models/stations.h"

struct HostHooks {
    // Where the set clock's offset from the host's local time is kept across
    // runs; null: in memory only, starting at 0.
    const PlatformClockKeeper* clockKeeper = nullptr;
    // The remote-control receiver and code matcher; null: no frame is ever
    // ready and no code matches.
    const RemoteReceiver* remote = nullptr;
    // Where the station list is kept across runs; null: the default list, in
    // memory only.
    const StationKeeper* stations = nullptr;
    // The sound the spectrum analyser listens to; null: the Controller's own
    // pseudo-random levels.
    const SpectrumSource* sound = nullptr;
};

// Installs every hook at once, replacing whatever was installed; tables must
// outlive the attachment. Before the Controller starts (its start-up reads
// the keepers).
void attachHost(const HostHooks& hooks);
// Removes every hook: the same as attaching an empty HostHooks.
void detachHost();
// What is attached now.
const HostHooks& attachedHost();
