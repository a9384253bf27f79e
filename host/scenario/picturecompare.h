// Comparing the panel with an expected picture, exactly, and showing where
// they differ: the one comparison the scenario player and the tests share.
#pragma once

#include <QImage>
#include <QRect>
#include <QString>

struct PictureComparison {
    bool sameSize = true;
    int differing = 0;   // pixels whose colour differs (alpha ignored); 0 when the sizes differ
    QRect box;           // the smallest rectangle holding them
    QString actualPath;  // written when the pictures differ and a folder was given
    QString diffPath;
    QString error;  // why a picture could not be written; empty when all went well

    bool same() const { return sameSize && differing == 0; }
};

// Compares actual with expected. When they differ and folder is not empty,
// writes folder/NAME.actual.png (the actual picture) and, when the sizes
// agree, folder/NAME.diff.png (the actual picture dimmed to grey, the
// differing pixels red), creating the folder as needed.
PictureComparison comparePictures(const QImage& expected, const QImage& actual, const QString& folder = QString(),
                                  const QString& name = QString());
