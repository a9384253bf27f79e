// The remote-control seam: frames and code matching come from an attached
// receiver; without one no frame is ever ready.
#include "core/remote.h"

namespace {
const RemoteReceiver* receiver = nullptr;
}

void remoteAttach(const RemoteReceiver* r) { receiver = r; }

void readRemoteFrame(RemoteFrame* out, uint8_t consume)
{
    if (!out)
        return;
    out->unused[0] = 0;
    out->unused[1] = 0;
    out->address = 0;
    out->command = 0;
    out->ready = 0;
    if (receiver && receiver->read)
        receiver->read(out, consume);
}

uint16_t matchRemoteCode(const RemoteFrame* frame)
{
    if (!frame || !receiver || !receiver->match)
        return RemoteNoMatch;
    return receiver->match(frame);
}
