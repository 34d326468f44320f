/*
 * Writes a snapshot of the visible UI to the file named by KELO_UI_INVENTORY whenever SIGUSR1
 * arrives. The signal handler only pushes a byte into a non-blocking pipe. A QSocketNotifier on
 * the read end wakes the event loop, which drains the pipe and calls WriteInventory. That function
 * walks the visible top-level windows and their children and writes the window, control and item
 * lines.
 */
#include "framework/ui/UiInventory.h"

#include "framework/ui/Wnd.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSaveFile>
#include <QSocketNotifier>
#include <QTextStream>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <unistd.h>

namespace {

// Holds -1 while no watch runs; it is atomic because the signal handler reads it.
std::atomic<int> g_inventoryWriteEnd{-1};

extern "C" void OnInventorySignal(int) {
    // errno is saved and restored because write may change it under the code the signal
    // interrupted.
    const int saved = errno;
    const int fd = g_inventoryWriteEnd.load();
    if (fd >= 0) {
        const char wake = 1;
        // A full pipe already holds a request; dropping this one loses nothing.
        [[maybe_unused]] const ssize_t written = write(fd, &wake, 1);
    }
    errno = saved;
}

QString OneLine(QString text) {
    // Backslashes are doubled first, so a text holding a backslash and then 'n' becomes three
    // characters, while a real line break becomes two; tabs become spaces, since tabs split
    // fields.
    return text.replace('\\', "\\\\").replace('\n', "\\n").replace('\t', ' ');
}

// Gives the text of widgets without a CWnd, such as a message box's buttons; other widget kinds
// give an empty text.
QString TextOf(const QWidget* widget) {
    if (auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    if (auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    if (auto* edit = qobject_cast<const QLineEdit*>(widget))
        return edit->text();
    if (auto* combo = qobject_cast<const QComboBox*>(widget))
        return combo->currentText();
    if (auto* group = qobject_cast<const QGroupBox*>(widget))
        return group->title();
    return {};
}

QString Rect(const QWidget* widget, const QRect& local) {
    const QPoint at = widget->mapToGlobal(local.topLeft());
    return QString("%1\t%2\t%3\t%4").arg(at.x()).arg(at.y()).arg(local.width()).arg(local.height());
}

void WriteItems(QTextStream& out, const QWidget* owner, const QList<QAction*>& actions,
                const std::function<QRect(QAction*)>& where) {
    for (QAction* action : actions) {
        if (action->isSeparator() || !action->isVisible())
            continue;
        const QRect rect = where(action);
        if (rect.isEmpty())
            continue;
        out << "item\t" << int(action->isEnabled()) << '\t' << Rect(owner, rect) << '\t'
            << OneLine(action->text()) << '\n';
    }
}

// The entries of a combo box's open list, where they show.
void WriteListItems(QTextStream& out, const QComboBox& combo) {
    const QAbstractItemView* view = combo.view();
    for (int row = 0; row < combo.count(); ++row) {
        const QRect rect = view->visualRect(view->model()->index(row, combo.modelColumn()));
        if (rect.isEmpty())
            continue;
        // Every list entry is written as enabled; its position is mapped from the list's viewport,
        // where visualRect places rows.
        out << "item\t1\t" << Rect(view->viewport(), rect) << '\t' << OneLine(combo.itemText(row)) << '\n';
    }
}

void WriteInventory(const QString& path) {
    // QSaveFile writes aside, and commit replaces the file whole, so a reader never sees half a
    // snapshot; if the file cannot be opened, nothing is written.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    QTextStream out(&file);
    const QWidget* modal = QApplication::activeModalWidget();
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        out << "window\t" << Rect(top, top->rect()) << '\t' << int(top->isActiveWindow()) << '\t'
            << int(top == modal) << '\t' << OneLine(top->windowTitle()) << '\n';
        if (auto* menu = qobject_cast<QMenu*>(top))
            WriteItems(out, menu, menu->actions(), [menu](QAction* a) { return menu->actionGeometry(a); });
        for (QWidget* widget : top->findChildren<QWidget*>()) {
            const CWnd* control = CWnd::FromWidget(widget);
            // A control of the program is listed even when hidden, with visible 0; other widgets
            // are listed only when visible.
            if (!control && !widget->isVisible())
                continue;
            // Menu bar entries and an open combo list are written before the line of their own
            // widget.
            if (auto* bar = qobject_cast<QMenuBar*>(widget); bar && bar->isVisible())
                WriteItems(out, bar, bar->actions(), [bar](QAction* a) { return bar->actionGeometry(a); });
            if (auto* combo = qobject_cast<QComboBox*>(widget); combo && combo->view()->isVisible())
                WriteListItems(out, *combo);
            out << "control\t" << widget->metaObject()->className() << '\t'
                << (control ? control->GetDlgCtrlID() : -1) << '\t' << int(widget->isEnabled()) << '\t'
                << int(widget->isVisible()) << '\t' << Rect(widget, widget->rect()) << '\t'
                << OneLine(control ? QString::fromStdString(control->ShownText()) : TextOf(widget)) << '\n';
        }
    }
    out.flush();
    file.commit();
}

} // namespace

struct UiInventoryWatch::State {
    int pipe[2] = {-1, -1};
    struct sigaction previous {};
    std::unique_ptr<QSocketNotifier> notifier;
};

UiInventoryWatch::UiInventoryWatch() {
    const char* path = std::getenv("KELO_UI_INVENTORY");
    // No watch starts without a non-empty path, or while another watch holds the pipe.
    if (!path || !*path || g_inventoryWriteEnd.load() >= 0)
        return;
    auto state = std::make_unique<State>();
    if (pipe2(state->pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    // The write end is published before the handler is installed, so a signal always finds a pipe.
    g_inventoryWriteEnd = state->pipe[1];
    const int readEnd = state->pipe[0];
    state->notifier = std::make_unique<QSocketNotifier>(readEnd, QSocketNotifier::Read);
    QObject::connect(state->notifier.get(), &QSocketNotifier::activated, state->notifier.get(),
                     [readEnd, file = QString::fromLocal8Bit(path)] {
                         char drained[64];
                         // Reads until the non-blocking pipe is empty, so several signals pending
                         // together give one write.
                         while (read(readEnd, drained, sizeof drained) > 0) {
                         }
                         WriteInventory(file);
                     });
    struct sigaction action {};
    action.sa_handler = OnInventorySignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGUSR1, &action, &state->previous);
    state_ = std::move(state);
    // The first inventory tells a test the signal is now safe to send.
    WriteInventory(QString::fromLocal8Bit(path));
}

UiInventoryWatch::~UiInventoryWatch() {
    if (!state_)
        return;
    // The previous handler goes back first, then the write end is cleared, so no late signal
    // writes into a pipe being closed; the notifier goes before the descriptor it watches.
    sigaction(SIGUSR1, &state_->previous, nullptr);
    g_inventoryWriteEnd = -1;
    state_->notifier.reset();
    close(state_->pipe[0]);
    close(state_->pipe[1]);
}
