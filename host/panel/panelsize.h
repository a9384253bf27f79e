// The panel sizes the Controller has geometry sets for, and their names
// ("160x128" .. "480x320") as the command line and scenario files write them.
#pragma once

#include <QSize>
#include <QString>

struct GeometrySet;

struct PanelSize {
    int width;
    int height;
    const GeometrySet* (*geometry)();

    QSize size() const { return QSize(width, height); }
    QString name() const;  // "160x128"
};

constexpr int PanelSizeCount = 6;
// Smallest first; the last is the default, 480 x 320.
extern const PanelSize panelSizes[PanelSizeCount];
const PanelSize& defaultPanelSize();

// The size named "WxH" (an upper-case X too); null for any other text.
const PanelSize* findPanelSize(const QString& name);
// The size of these dimensions; null when no geometry set has them.
const PanelSize* findPanelSize(QSize size);
// "160x128, 176x132, 220x176, 320x240, 400x240 or 480x320".
QString panelSizeNames();
