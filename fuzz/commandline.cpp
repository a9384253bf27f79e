// The command line: the bytes split into arguments at each NUL, after the program's name,
// through parsing and the checks the program makes before it opens its window (the sound
// choice, the settings and station files). Those checks open and may create the files the
// line names, so they run in the scratch folder, and only for names inside it.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <unistd.h>

#include <cstdint>

#include "cli/commandline.h"
#include "fuzz/common.h"
#include "fuzz/qtcommon.h"
#include "sound/soundcontrol.h"
#include "store/profile.h"

namespace {

// A relative name that stays inside the scratch folder.
bool inside(const QString& name)
{
    if (name.isEmpty())
        return true;
    if (QDir::isAbsolutePath(name) || name.startsWith(QLatin1Char('~')))
        return false;
    for (const QString& part : name.split(QLatin1Char('/')))
        if (part == QLatin1String(".."))
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::startQt();
    fuzz::check(chdir(fuzz::scratch().c_str()) == 0, "cannot enter the scratch folder");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QStringList arguments{QStringLiteral("panorin")};
    size_t start = 0;
    for (size_t i = 0; i <= size; ++i)
        if (i == size || data[i] == 0) {
            arguments << QString::fromUtf8(reinterpret_cast<const char*>(data + start), static_cast<int>(i - start));
            start = i + 1;
        }
    CommandLine options;
    QString error;
    if (!options.parse(arguments, error)) {
        fuzz::check(!error.isEmpty(), "a refused command line with no reason");
        return 0;
    }
    fuzz::check(error.isEmpty(), "an accepted command line with an error");
    if (options.run != CommandLine::Run::Window)
        return 0;
    fuzz::check(options.zoom >= Framebuffer::MinZoom && options.zoom <= Framebuffer::MaxZoom, "zoom out of range");
    fuzz::check(findPanelSize(options.panel) != nullptr, "a panel without a geometry set");
    fuzz::check(!(options.factory && !options.settingsFile.isEmpty()), "--factory with --settings");
    const bool audioNamed = options.audio == QLatin1String("test") || options.audio == QLatin1String("desktop") ||
                            options.audio == QLatin1String("input");
    if (!inside(options.settingsFile) || !inside(options.stationMemory) || (!audioNamed && !inside(options.audio)))
        return 0;
    QString warning;
    if (!(checkSoundOption(options.audio, error) && checkProfileFiles(options, error, warning)))
        fuzz::check(!error.isEmpty(), "a refused file with no reason");
    // What a check made is gone before the next line.
    QDir here(QString::fromStdString(fuzz::scratch()));
    for (const QString& entry : here.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        QFileInfo(here.filePath(entry)).isDir() ? QDir(here.filePath(entry)).removeRecursively()
                                                : QFile::remove(here.filePath(entry));
    return 0;
}
