#pragma once
// Saves what a window shows as <folder>/<name>.png when KELO_SCREENSHOT_DIR names a folder, so a
// person can look at the windows the tests drive; does nothing otherwise.
#include "framework/ui/Wnd.h"

#include <QImage>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <cstdlib>
#include <string>

namespace ui {

inline void Screenshot(QWidget* widget, const std::string& name) {
    const char* folder = std::getenv("KELO_SCREENSHOT_DIR");
    if (!folder || !*folder || !widget)
        return;
    widget->grab().save(QString::fromStdString(std::string(folder) + "/" + name + ".png"));
}

// A picture drawn without a window (a plot's back buffer).
inline void Screenshot(const QImage& image, const std::string& name) {
    const char* folder = std::getenv("KELO_SCREENSHOT_DIR");
    if (folder && *folder)
        image.save(QString::fromStdString(std::string(folder) + "/" + name + ".png"));
}

inline void Screenshot(CWnd& window, const std::string& name) {
    Screenshot(window.GetWidget(), name);
}

} // namespace ui
