// The station memory file: the bytes as the file --station-memory names, read when the
// Controller starts on a window in memory, then its list used: the first and last
// stations tuned and shown, a name edited and stored (the file written back) and a
// station deleted.
#include <QCoreApplication>
#include <QResizeEvent>
#include <QString>

#include <cstdint>
#include <cstring>

#include "app/amp.h"
#include "core/controller.h"
#include "core/params.h"
#include "fuzz/common.h"
#include "fuzz/qtcommon.h"
#include "hooks.h"
#include "models/audio.h"
#include "models/stations.h"
#include "panel/panelsize.h"
#include "panel/panorin.h"
#include "scenario/paneldriver.h"
#include "store/settingsstore.h"
#include "store/stationfile.h"

namespace {

constexpr int64_t StartTime = 1773481267;  // 2026-03-14 09:41:07 UTC
enum Button { Stby = 0, In = 1, Back = 2, Prev = 3, Next = 4, More = 5 };

// The shortest press the panel takes as one, and the frame that reads its release.
void tap(PanelDriver& driver, int button)
{
    driver.setButton(button, true);
    driver.run(80);
    driver.setButton(button, false);
    driver.run(40);
}

void hold(PanelDriver& driver, int button, int ms)
{
    driver.setButton(button, true);
    driver.run(ms);
    driver.setButton(button, false);
    driver.run(80);
}

// The list in memory is the file's when it was taken, and stays a sorted, terminated list.
void checkList(bool loaded, const uint8_t* file)
{
    const uint8_t* mem = memRead();
    if (loaded)
        fuzz::check(std::memcmp(mem, file, StationMemorySize) == 0, "a loaded station file not taken as it is");
    for (int i = 0; i < StationSlots; ++i)
        fuzz::check(std::strlen(stationName(static_cast<int8_t>(i))) <= StationNameSize,
                    "a station name past its record");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::startQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = QString::fromStdString(fuzz::writeScratch("stations.bin", data, size));
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
    const bool usable = StationFile::refusal(bytes).isEmpty();
    detachHost();
    controllerReset();
    {
        Amp window(SettingsStore::memory());
        window.setPanel(defaultPanelSize().size(), Framebuffer::DefaultZoom);
        QResizeEvent resize(window.ui().panorin->size(), QSize());
        QCoreApplication::sendEvent(window.ui().panorin, &resize);
        window.keepStationsIn(path);
        paramWrite(ParamId::AudioInput, 0);
        paramWrite(ParamId::InputKind0, InputKind::Tuner);
        paramWrite(ParamId::TunerMode, 1);  // << and >> hop between the stations
        attachHost(window.hostHooks());
        PanelDriver driver(window, StartTime, 1);
        driver.start();
        driver.run(200);
        fuzz::check(window.stationFile()->refused() == !usable, "the file refused when it reads, or read when refused");
        checkList(usable, data);
        if (usable) {  // a refused file leaves the built-in list, as every other test plays it
            tap(driver, Stby);
            driver.run(1100);
            // The first stations, then back past the first to the last.
            for (int i = 0; i < 4; ++i)
                tap(driver, Next);
            for (int i = 0; i < 6; ++i)
                tap(driver, Prev);
            checkList(false, data);
            hold(driver, Back, 640);  // the name editor
            driver.dialStep(1);
            driver.run(80);
            tap(driver, Next);
            tap(driver, Prev);
            hold(driver, More, 640);  // stored: the file written
            driver.run(400);
            hold(driver, Back, 640);  // the editor again, and the station deleted
            hold(driver, Back, 640);
            driver.run(400);
            checkList(false, data);
        }
    }
    detachHost();
    return 0;
}
