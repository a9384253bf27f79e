#include "golden.h"

#include <QDir>

namespace panel {

::testing::AssertionResult matchesGolden(const QImage& image, const QString& name)
{
    const QString path = QStringLiteral(PANORIN_SOURCE_DIR "/tests/golden/%1.png").arg(name);
    const QImage actual = image.convertToFormat(QImage::Format_RGB32);
    if (qEnvironmentVariableIsSet("PANORIN_UPDATE_GOLDENS")) {
        QDir().mkpath(QStringLiteral(PANORIN_SOURCE_DIR "/tests/golden"));
        if (!actual.save(path))
            return ::testing::AssertionFailure() << "cannot write " << path.toStdString();
        return ::testing::AssertionSuccess();
    }
    const QImage golden = QImage(path).convertToFormat(QImage::Format_RGB32);
    if (golden.isNull())
        return ::testing::AssertionFailure() << "no golden " << path.toStdString()
                                             << " (PANORIN_UPDATE_GOLDENS=1 writes it)";
    if (golden == actual)
        return ::testing::AssertionSuccess();
    QDir().mkpath(QStringLiteral("golden-diff"));
    const QString out = QStringLiteral("golden-diff/%1.png").arg(name);
    actual.save(out);
    int differing = 0;
    if (golden.size() == actual.size())
        for (int y = 0; y < golden.height(); ++y)
            for (int x = 0; x < golden.width(); ++x)
                differing += golden.pixel(x, y) != actual.pixel(x, y);
    return ::testing::AssertionFailure() << name.toStdString() << ": " << differing
                                         << " pixels differ; actual written to " << QDir().absoluteFilePath(out).toStdString();
}

}  // namespace panel
