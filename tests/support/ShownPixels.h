#pragma once
// Counts what a window shows on the screen (its backing store as grabbed, not a new paint), so a
// test sees the colours a user sees.
#include "framework/ui/Wnd.h"

#include <QCoreApplication>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <cstdlib>

namespace ui {

// How many pixels of the control `id` of `window` are of `colour`, each of red, green and blue
// within `tolerance` of it.
inline int PixelsShownOfColour(CWnd& window, int id, COLORREF colour, int tolerance) {
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QWidget* top = window.GetWidget()->window();
    QWidget* control = window.GetDlgItem(id)->GetWidget();
    const QImage image = top->screen()->grabWindow(top->winId()).toImage();
    const QRect area(control->mapTo(top, QPoint(0, 0)), control->size());
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (std::abs(qRed(pixel) - GetRValue(colour)) <= tolerance &&
                std::abs(qGreen(pixel) - GetGValue(colour)) <= tolerance &&
                std::abs(qBlue(pixel) - GetBValue(colour)) <= tolerance)
                ++count;
        }
    return count;
}

// What `window` shows in `area` of its client rectangle, as grabbed from the screen.
inline QImage ShownClientArea(CWnd& window, const CRect& area) {
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QWidget* client = window.GetWidget();
    QWidget* top = client->window();
    const QImage image = top->screen()->grabWindow(top->winId()).toImage();
    return image
        .copy(QRect(client->mapTo(top, QPoint(area.left, area.top)), QSize(area.Width(), area.Height())))
        .convertToFormat(QImage::Format_RGB32);
}

} // namespace ui
