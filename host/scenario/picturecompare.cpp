/*
 * Counts the pixels that differ between two pictures and, on a difference, saves PNG files that
 * show it. Both pictures are first brought to one 32-bit format, so that rows can be compared
 * pixel by pixel. A failed write only fills the error text and leaves the verdict as it stands.
 */
#include "scenario/picturecompare.h"

#include <QDir>
#include <QFileInfo>

namespace {

bool savePng(const QImage& image, const QString& path, QString& error)
{
    if (QDir().mkpath(QFileInfo(path).absolutePath()) && image.save(path, "PNG"))
        return true;
    error = QStringLiteral("cannot write %1").arg(path);
    return false;
}

}  // namespace

PictureComparison comparePictures(const QImage& expected, const QImage& actual, const QString& folder,
                                  const QString& name)
{
    PictureComparison c;
    const QImage e = expected.convertToFormat(QImage::Format_RGB32);
    const QImage a = actual.convertToFormat(QImage::Format_RGB32);
    c.sameSize = e.size() == a.size();
    if (c.sameSize)
        for (int y = 0; y < a.height(); ++y) {
            const QRgb* ar = reinterpret_cast<const QRgb*>(a.constScanLine(y));
            const QRgb* er = reinterpret_cast<const QRgb*>(e.constScanLine(y));
            for (int x = 0; x < a.width(); ++x)
                if ((ar[x] ^ er[x]) & 0xFFFFFFu) {
                    ++c.differing;
                    // Uniting with a null rectangle gives the other one, so the first differing
                    // pixel starts the box.
                    c.box |= QRect(x, y, 1, 1);
                }
        }
    if (c.same() || folder.isEmpty())
        return c;
    const QDir dir(folder);
    c.actualPath = dir.filePath(name + QStringLiteral(".actual.png"));
    if (!savePng(a, c.actualPath, c.error))
        return c;
    // Pictures of different sizes have no pixel-by-pixel match, so only the actual one is written.
    if (!c.sameSize)
        return c;
    QImage diff(a.size(), QImage::Format_RGB32);
    for (int y = 0; y < a.height(); ++y) {
        const QRgb* ar = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const QRgb* er = reinterpret_cast<const QRgb*>(e.constScanLine(y));
        QRgb* d = reinterpret_cast<QRgb*>(diff.scanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            // A third of the grey value, at most 85, so that the red stands out.
            const int g = qGray(ar[x]) / 3;
            d[x] = (ar[x] ^ er[x]) & 0xFFFFFFu ? qRgb(255, 0, 0) : qRgb(g, g, g);
        }
    }
    c.diffPath = dir.filePath(name + QStringLiteral(".diff.png"));
    savePng(diff, c.diffPath, c.error);
    return c;
}
