// The parameter store on the main window's settings store: keys are the id as four
// lower-case hexadecimal digits, values the 16-bit pattern as 0..65535.
#include "app/amp.h"
#include "core/params.h"
#include "store/settingsstore.h"

namespace {
QString key(uint16_t id)
{
    return QStringLiteral("%1").arg(id, 4, 16, QLatin1Char('0'));
}
}  // namespace

uint16_t paramRead(uint16_t id)
{
    uint16_t raw = ParamNotStored;
    SettingsStore* settings = mainWindow ? mainWindow->settingsStore() : nullptr;
    if (settings) {
        const QString k = key(id);
        if (settings->contains(k))
            raw = static_cast<uint16_t>(settings->value(k).toLongLong());
    }
    if (raw != ParamNotStored)
        return raw;
    return paramDefault(id);
}

void paramWrite(uint16_t id, uint16_t value)
{
    SettingsStore* settings = mainWindow ? mainWindow->settingsStore() : nullptr;
    if (settings)
        settings->setValue(key(id), static_cast<int>(value));
}
