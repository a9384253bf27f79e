// The names the program goes by on the desktop: the organisation and the
// application the settings store files the settings under
// (~/.config/Tovrak/Panorin.conf).
#pragma once

#include <QCoreApplication>
#include <QString>

namespace identity {

constexpr const char* Organisation = "Tovrak";
constexpr const char* OrganisationDomain = "tovrak.example";
constexpr const char* Application = "Panorin";
// What a person calls it: window titles, --help, the manual page.
constexpr const char* Title = "Sonorel display emulator";

// Gives the application these names; before the settings store is opened.
inline void nameApplication()
{
    QCoreApplication::setOrganizationName(QLatin1String(Organisation));
    QCoreApplication::setOrganizationDomain(QLatin1String(OrganisationDomain));
    QCoreApplication::setApplicationName(QLatin1String(Application));
}

// The desktop store's file below the configuration folder: "Tovrak/Panorin.conf".
inline QString settingsFile()
{
    return QStringLiteral("%1/%2.conf").arg(QLatin1String(Organisation), QLatin1String(Application));
}

}  // namespace identity
