/*
 * Checks the paths the options name and then chooses which settings store the run works on. The
 * station memory file is looked at first and an error there ends the check, so a refused run does
 * not leave a new settings file behind. Opening the store is a separate step that goes by the
 * options alone and reports no errors, so the check has to come before it.
 */
#include "store/profile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include "cli/commandline.h"
#include "store/settingsstore.h"

namespace {

bool checkSettingsFile(const QString& path, QString& error, QString& warning)
{
    const QFileInfo info(path);
    if (info.isDir()) {
        error = QStringLiteral("--settings needs a file, and %1 is a folder").arg(path);
        return false;
    }
    if (!info.exists()) {
        if (!QDir().mkpath(info.absolutePath())) {
            error = QStringLiteral("--settings: cannot create %1: cannot make its folder").arg(path);
            return false;
        }
        // NewOnly makes the open fail if the file has appeared since the test above, so another
        // program's file is not truncated.
        QFile created(path);
        if (!created.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            error = QStringLiteral("--settings: cannot create %1: %2").arg(path, created.errorString());
            return false;
        }
        return true;
    }
    QFile existing(path);
    if (!existing.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("--settings: cannot read %1: %2").arg(path, existing.errorString());
        return false;
    }
    // A file that is no text, or that QSettings cannot parse, would be
    // written over with what little it could read.
    const QSettings settings(path, QSettings::IniFormat);
    // QSettings parses the file when it is constructed, so status() already tells. The zero byte
    // catches binary data that happens to parse as INI.
    if (existing.readAll().contains('\0') || settings.status() == QSettings::FormatError) {
        error = QStringLiteral("--settings: %1 is not a settings file (INI); it is left as it is").arg(path);
        return false;
    }
    if (!info.isWritable())
        warning = QStringLiteral("--settings: %1 is read-only: settings changed in this run are not kept").arg(path);
    return true;
}

bool checkStationMemory(const QString& path, QString& error)
{
    const QFileInfo info(path);
    if (info.isDir()) {
        error = QStringLiteral("--station-memory needs a file, and %1 is a folder").arg(path);
        return false;
    }
    // A path that does not exist passes without being created. For an existing file only
    // readability is tested, not its content.
    QFile existing(path);
    if (info.exists() && !existing.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("--station-memory: cannot read %1: %2").arg(path, existing.errorString());
        return false;
    }
    return true;
}

}  // namespace

bool checkProfileFiles(const CommandLine& options, QString& error, QString& warning)
{
    // The settings file last: it may be created.
    if (!options.stationMemory.isEmpty() && !checkStationMemory(options.stationMemory, error))
        return false;
    return options.settingsFile.isEmpty() || checkSettingsFile(options.settingsFile, error, warning);
}

std::unique_ptr<SettingsStore> openSettingsStore(const CommandLine& options)
{
    // Tested first, so it wins over a settings file named as well.
    if (options.factory)
        return SettingsStore::memory();
    if (!options.settingsFile.isEmpty())
        return SettingsStore::file(options.settingsFile);
    return SettingsStore::desktop();
}
