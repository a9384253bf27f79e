/*
 * Compares a picture with the PNG stored for its size and name, or writes that PNG when asked to.
 * A mismatch becomes a test failure that gives the sizes or the box of differing pixels, and where
 * the actual picture went.
 */
#include "golden.h"

#include <QDir>

#include "scenario/picturecompare.h"

namespace panel {

::testing::AssertionResult matchesGolden(const QImage& image, const QString& name)
{
    // The picture's own size picks the folder, so a picture of an unexpected size usually ends as
    // a missing golden rather than a size mismatch.
    const QString folder =
        QStringLiteral(PANORIN_SOURCE_DIR "/tests/golden/%1x%2").arg(image.width()).arg(image.height());
    const QString path = QStringLiteral("%1/%2.png").arg(folder, name);
    // Only the variable's presence counts, so a value of 0 also overwrites goldens, and nothing is
    // compared.
    if (qEnvironmentVariableIsSet("PANORIN_UPDATE_GOLDENS")) {
        if (!QDir().mkpath(folder) || !image.convertToFormat(QImage::Format_RGB32).save(path))
            return ::testing::AssertionFailure() << "cannot write " << path.toStdString();
        return ::testing::AssertionSuccess();
    }
    const QImage golden(path);
    if (golden.isNull())
        return ::testing::AssertionFailure()
               << "no golden " << path.toStdString() << " (PANORIN_UPDATE_GOLDENS=1 writes it)";
    const PictureComparison c = comparePictures(golden, image, QDir().absoluteFilePath("golden-diff"), name);
    if (c.same())
        return ::testing::AssertionSuccess();
    ::testing::AssertionResult failure = ::testing::AssertionFailure() << name.toStdString() << ": ";
    if (!c.sameSize)
        failure << "the panel is " << image.width() << " x " << image.height() << ", the golden " << golden.width()
                << " x " << golden.height();
    else
        failure << c.differing << " pixels differ within x " << c.box.left() << ".." << c.box.right() << ", y "
                << c.box.top() << ".." << c.box.bottom() << "; see " << c.diffPath.toStdString();
    failure << "; actual written to " << c.actualPath.toStdString();
    if (!c.error.isEmpty())
        failure << " (" << c.error.toStdString() << ")";
    return failure;
}

}  // namespace panel
