// Where the parameter store keeps its values: the desktop settings store, a
// settings file of the user's choice (the same INI form), or memory only.
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

class QSettings;

class SettingsStore {
public:
    // The desktop store, filed under the program's names (identity.h).
    static std::unique_ptr<SettingsStore> desktop();
    // A settings file in the desktop store's INI form, created when first written.
    static std::unique_ptr<SettingsStore> file(const QString& path);
    // Memory only: starts empty and never touches the disk.
    static std::unique_ptr<SettingsStore> memory();
    ~SettingsStore();

    bool contains(const QString& key) const;
    QVariant value(const QString& key, const QVariant& fallback = QVariant()) const;
    void setValue(const QString& key, const QVariant& value);
    void remove(const QString& key);
    void clear();
    QStringList allKeys() const;

    // Whether anything was written (set, removed, cleared) since the last sync.
    bool changed() const { return dirty; }
    // Writes what changed since the last successful sync; false when it could
    // not be written (the values stay in memory and the next sync tries again).
    bool sync();
    // The file behind the store; empty for a store in memory.
    QString fileName() const;
    // The backing QSettings; null for a store in memory. A sync after a failed
    // one replaces it.
    QSettings* settings() const { return backing.get(); }

private:
    using Opener = std::function<std::unique_ptr<QSettings>()>;
    explicit SettingsStore(Opener open);
    void note(const QString& key, const QVariant& value);

    Opener open;  // null for a store in memory
    std::unique_ptr<QSettings> backing;
    QMap<QString, QVariant> values;  // the store in memory
    bool dirty = false;

    // Written since the last successful sync (a null value: removed), and
    // whether the store was cleared first: a QSettings keeps the first error
    // it met for good, so after a failed sync the next one opens a fresh
    // object and gives it these again.
    QMap<QString, QVariant> unsaved;
    bool unsavedClear = false;
    bool failed = false;
};
