/*
 * Keeps settings either in a QSettings or, when there is none, in a map that lasts as long as the
 * object. The factories settle which by what they pass to the constructor, and the other methods
 * test backing at each call, so callers use both kinds alike.
 */
#include "settingsstore.h"

#include <QSettings>

SettingsStore::SettingsStore(std::unique_ptr<QSettings> settings) : backing(std::move(settings)) {}

SettingsStore::~SettingsStore() = default;

std::unique_ptr<SettingsStore> SettingsStore::desktop()
{
    return std::unique_ptr<SettingsStore>(new SettingsStore(std::make_unique<QSettings>(
        QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tovrak"), QStringLiteral("Panorin"))));
}

std::unique_ptr<SettingsStore> SettingsStore::file(const QString& path)
{
    return std::unique_ptr<SettingsStore>(
        new SettingsStore(std::make_unique<QSettings>(path, QSettings::IniFormat)));
}

std::unique_ptr<SettingsStore> SettingsStore::memory()
{
    // The null backing is what selects the map, so nothing reaches the disk.
    return std::unique_ptr<SettingsStore>(new SettingsStore(nullptr));
}

bool SettingsStore::contains(const QString& key) const
{
    return backing ? backing->contains(key) : values.contains(key);
}

QVariant SettingsStore::value(const QString& key, const QVariant& fallback) const
{
    return backing ? backing->value(key, fallback) : values.value(key, fallback);
}

void SettingsStore::setValue(const QString& key, const QVariant& value)
{
    if (backing)
        backing->setValue(key, value);
    else
        values.insert(key, value);
}

void SettingsStore::remove(const QString& key)
{
    if (backing)
        backing->remove(key);
    else
        values.remove(key);
}

void SettingsStore::clear()
{
    if (backing)
        backing->clear();
    else
        values.clear();
}

QStringList SettingsStore::allKeys() const
{
    return backing ? backing->allKeys() : values.keys();
}

bool SettingsStore::sync()
{
    if (!backing)
        return true;
    // QSettings reports write errors through status(), not from sync() itself, so the status is
    // read afterwards. A store in memory has nothing to write and succeeds.
    backing->sync();
    return backing->status() == QSettings::NoError;
}

QString SettingsStore::fileName() const
{
    return backing ? backing->fileName() : QString();
}
