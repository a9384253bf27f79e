// The keeper of the set clock: the platform layer's clock offset kept in the main window's
// settings store, as the device's battery-backed clock keeps its time across power cuts.
// The key lies outside the parameter store's four-hex-digit keys: "clockOffset" in the
// group "host", seconds as an integer. A value that is not an integer counts as none (the
// Controller's clock also drops one outside its span).
#include "store/clockstore.h"

#include <QString>

#include "app/amp.h"
#include "core/platform.h"
#include "store/settingsstore.h"

namespace {

const QString ClockOffsetKey = QStringLiteral("host/clockOffset");

SettingsStore* store() { return mainWindow ? mainWindow->settingsStore() : nullptr; }

bool loadOffset(int64_t* seconds)
{
    SettingsStore* settings = store();
    if (!settings || !settings->contains(ClockOffsetKey))
        return false;
    bool ok = false;
    const qlonglong n = settings->value(ClockOffsetKey).toString().trimmed().toLongLong(&ok);
    if (!ok)
        return false;
    *seconds = static_cast<int64_t>(n);
    return true;
}

void saveOffset(int64_t seconds)
{
    if (SettingsStore* settings = store())
        settings->setValue(ClockOffsetKey, static_cast<qlonglong>(seconds));
}

const PlatformClockKeeper keeper = {loadOffset, saveOffset};

}  // namespace

const PlatformClockKeeper* windowClockKeeper() { return &keeper; }
