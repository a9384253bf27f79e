// The emulated colour panel as a widget: it owns the panel's framebuffer and
// the Controller's clock, paints the framebuffer's changed rectangles straight
// from its memory, and asks for their repaint after the Controller drew.
#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <vector>

#include "panel/framebuffer.h"

class PanelClock;

class Panorin : public QWidget {
    Q_OBJECT

public:
    explicit Panorin(QWidget* parent = nullptr);
    ~Panorin() override;

    // The panel's size in its own pixels, and how many framebuffer pixels a
    // panel pixel covers each way (Framebuffer::MinZoom..MaxZoom). Set before
    // the widget is first sized; the default panel at the default zoom until then.
    void setPanel(QSize size, int zoomFactor);
    QSize panelSize() const { return QSize(fb.panelWidth(), fb.panelHeight()); }
    int panelZoom() const { return fb.zoom(); }
    // The framebuffer's size: the panel at its zoom inside the border.
    QSize framebufferSize() const { return QSize(fb.fittingWidth(), fb.fittingHeight()); }

    Framebuffer& framebuffer() { return fb; }
    const Framebuffer& framebuffer() const { return fb; }
    PanelClock& clock() const { return *panelClock; }

    // The framebuffer as an image over its memory (no copy): valid until the
    // widget is resized, and it changes as the Controller draws.
    const QImage& image() const { return picture; }
    // The panel as drawn (one pixel per panel pixel), a picture of its own.
    QImage panelImage() const;
    // The framebuffer rectangle that shows a rectangle of panel pixels.
    QRect framebufferRect(const QRect& panel) const;

    // Asks for one repaint of everything drawn since the last call.
    void flushRepaint();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    Framebuffer fb;
    QImage picture;  // over fb's memory
    PanelClock* panelClock = nullptr;
    std::vector<QRect> repaint;  // flushRepaint's, kept to spare allocations
};
