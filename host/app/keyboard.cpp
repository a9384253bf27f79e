#include "app/keyboard.h"

#include <QGuiApplication>

#ifdef PANORIN_HAVE_XCB
#include <xcb/xcb.h>

#include <cstdlib>

namespace {

// A connection of our own to the X server Qt uses; the key state is the
// server's, the same for every client. Opened at the first question.
xcb_connection_t* connection()
{
    static xcb_connection_t* c = [] {
        xcb_connection_t* opened = nullptr;
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            opened = xcb_connect(nullptr, nullptr);
            if (xcb_connection_has_error(opened)) {
                xcb_disconnect(opened);
                opened = nullptr;
            }
        }
        return opened;
    }();
    return c;
}

}  // namespace

bool keyHeldDown(uint32_t code)
{
    xcb_connection_t* c = connection();
    if (!c || code == 0 || code > 255)
        return false;
    xcb_query_keymap_reply_t* reply = xcb_query_keymap_reply(c, xcb_query_keymap(c), nullptr);
    if (!reply)
        return false;
    const bool down = (reply->keys[code / 8] >> (code % 8)) & 1;
    std::free(reply);
    return down;
}

#else

bool keyHeldDown(uint32_t) { return false; }

#endif
