/*
 * Keeps key-value pairs in a QSettings, or in a plain map when there is no opener. Every write
 * goes to the QSettings at once and is also noted in unsaved, which a successful sync empties.
 * After a failed sync the next one opens a fresh QSettings and replays the notes into it.
 */
#include "store/settingsstore.h"

#include <QSettings>

#include "app/identity.h"

SettingsStore::SettingsStore(Opener opener) : open(std::move(opener))
{
    if (open)
        backing = open();
}

SettingsStore::~SettingsStore() = default;

std::unique_ptr<SettingsStore> SettingsStore::desktop()
{
    return std::unique_ptr<SettingsStore>(new SettingsStore([] {
        return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                           QLatin1String(identity::Organisation), QLatin1String(identity::Application));
    }));
}

std::unique_ptr<SettingsStore> SettingsStore::file(const QString& path)
{
    return std::unique_ptr<SettingsStore>(
        new SettingsStore([path] { return std::make_unique<QSettings>(path, QSettings::IniFormat); }));
}

std::unique_ptr<SettingsStore> SettingsStore::memory()
{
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

// Holds one entry per key, the latest: a key set and then removed leaves only the invalid QVariant
// that stands for the removal.
void SettingsStore::note(const QString& key, const QVariant& value)
{
    dirty = true;
    if (backing)
        unsaved.insert(key, value);
}

void SettingsStore::setValue(const QString& key, const QVariant& value)
{
    note(key, value);
    if (backing)
        backing->setValue(key, value);
    else
        values.insert(key, value);
}

void SettingsStore::remove(const QString& key)
{
    note(key, QVariant());
    if (backing)
        backing->remove(key);
    else
        values.remove(key);
}

void SettingsStore::clear()
{
    dirty = true;
    if (backing) {
        // Changes noted before the clear no longer matter. The flag makes a replay begin with the
        // clear, and later writes collect behind it.
        unsaved.clear();
        unsavedClear = true;
        backing->clear();
    } else {
        values.clear();
    }
}

QStringList SettingsStore::allKeys() const { return backing ? backing->allKeys() : values.keys(); }

bool SettingsStore::sync()
{
    dirty = false;
    if (!backing)
        return true;
    if (failed) {
        // A QSettings keeps the first error it met: each new try needs a fresh one.
        backing.reset();
        backing = open();
        // The clear has to come before the noted keys, or it would wipe the values just replayed.
        if (unsavedClear)
            backing->clear();
        for (auto i = unsaved.cbegin(); i != unsaved.cend(); ++i) {
            if (i.value().isValid())
                backing->setValue(i.key(), i.value());
            else
                backing->remove(i.key());
        }
    }
    backing->sync();
    // On failure the notes stay, and this flag sends the next call through the reopening above.
    failed = backing->status() != QSettings::NoError;
    if (!failed) {
        unsaved.clear();
        unsavedClear = false;
    }
    return !failed;
}

QString SettingsStore::fileName() const { return backing ? backing->fileName() : QString(); }
