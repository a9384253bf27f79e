// Pictures a developer saves: where they go, what they are called, and
// writing them without leaving half a file behind.
#pragma once

#include <QDateTime>
#include <QImage>
#include <QString>

// The user's Pictures folder if there is one, else the home folder.
QString pictureFolder();
// prefix-YYYYMMDD-HHMMSS.png in folder; "-2", "-3" ... before ".png" while
// such a file exists already.
QString pictureFileName(const QString& folder, const QString& prefix, const QDateTime& when);
// Writes the image as PNG; on failure the file is left as it was and error
// says why.
bool savePicture(const QImage& image, const QString& file, QString& error);
