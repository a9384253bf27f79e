/*
 * Picks a folder, finds an unused file name in it and writes an image there as PNG. The bytes go
 * to a temporary file that takes the target's place only on commit.
 */
#include "devview/picturefile.h"

#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>
#include <QStandardPaths>

QString pictureFolder()
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty() && QFileInfo(pictures).isDir())
        return pictures;
    return QDir::homePath();
}

QString pictureFileName(const QString& folder, const QString& prefix, const QDateTime& when)
{
    const QString stem = QDir(folder).filePath(prefix + when.toString(QStringLiteral("-yyyyMMdd-HHmmss")));
    QString name = stem + QStringLiteral(".png");
    // Numbering starts at 2: if stem.png and stem-2.png exist, the result is stem-3.png. The name
    // is tested here, not reserved.
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = stem + QStringLiteral("-%1.png").arg(n);
    return name;
}

bool savePicture(const QImage& image, const QString& file, QString& error)
{
    if (image.isNull()) {
        error = QStringLiteral("there is no picture");
        return false;
    }
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) {
        error = out.errorString();
        return false;
    }
    QImageWriter writer(&out, "png");
    if (!writer.write(image)) {
        error = writer.errorString();
        // Drops the temporary file, so a picture already under this name stays as it was.
        out.cancelWriting();
        return false;
    }
    if (!out.commit()) {
        error = out.errorString();
        return false;
    }
    return true;
}
