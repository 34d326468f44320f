#include "framework/ui/OwnedWindows.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <xcb/xcb.h>

namespace {

// Qt's own kinds of top-level window that are no owned windows of the user's.
bool IsOwnedWindow(const QWidget& widget) {
    const Qt::WindowType type = widget.windowType();
    return widget.isWindow() && type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen &&
           type != Qt::Desktop;
}

void StateOwner(xcb_connection_t* x, QWidget& owned) {
    QWidget* parent = owned.parentWidget();
    QWidget* owner = parent ? parent->window() : nullptr;
    if (!owner || !owned.isVisible() || !owner->isVisible() || !owned.windowHandle() ||
        !owner->windowHandle())
        return;
    const auto window = static_cast<xcb_window_t>(owned.winId());
    const auto ownerWindow = static_cast<xcb_window_t>(owner->winId());
    xcb_change_property(x, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1,
                        &ownerWindow);
}

// Tells the window manager again the owner of `shown` and of each visible window it owns.
void StateOwnership(QWidget& shown) {
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* x = x11 ? x11->connection() : nullptr;
    if (!x)
        return;
    StateOwner(x, shown);
    for (QWidget* child : shown.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (IsOwnedWindow(*child))
            StateOwner(x, *child);
    xcb_flush(x);
}

class OwnershipKeeper : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Show && object->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(object);
            // The show event comes before the window is mapped: the owner is named once it is.
            if (IsOwnedWindow(*widget))
                QMetaObject::invokeMethod(
                    this,
                    [shown = QPointer<QWidget>(widget)] {
                        if (shown)
                            StateOwnership(*shown);
                    },
                    Qt::QueuedConnection);
        }
        return false;
    }
};

} // namespace

void KeepOwnedWindowsAbove(QApplication& app) {
    app.installEventFilter(new OwnershipKeeper(&app));
}
