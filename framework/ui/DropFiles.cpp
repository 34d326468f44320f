#include "framework/ui/DropFiles.h"

#include "framework/ui/App.h"
#include "framework/ui/WndInternal.h"

#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <memory>

struct HDROP__ {
    std::vector<std::string> files;
    CPoint point;
};

std::vector<std::string> DragQueryFiles(HDROP drop) {
    return drop ? drop->files : std::vector<std::string>();
}

CPoint DragQueryPoint(HDROP drop) {
    return drop ? drop->point : CPoint();
}

namespace {

// How soon a drop that found the program busy is offered again.
constexpr int kBusyRetryMs = 50;

std::vector<std::string> LocalFiles(const QMimeData* data) {
    std::vector<std::string> files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            files.push_back(url.toLocalFile().toStdString());
    return files;
}

// Delivers the drop once nothing else is under way: its handler may ask questions and replace
// documents, which a handler below it or the code waiting in a box still works with. While the
// drop is being delivered the drag source is not kept waiting: this runs after the drop event.
void Deliver(QPointer<WndBridge> bridge, std::shared_ptr<HDROP__> drop) {
    if (!bridge)
        return;
    if (HandlingMessage() || CWinApp::InNestedLoop()) {
        QTimer::singleShot(kBusyRetryMs, bridge.data(), [bridge, drop] { Deliver(bridge, drop); });
        return;
    }
    if (CWnd* window = WndFromHandle(bridge->handle))
        window->SendMessage(WM_DROPFILES, reinterpret_cast<WPARAM>(drop.get()));
}

} // namespace

bool FilterFileDrag(WndBridge& bridge, QDropEvent* event) {
    CWnd* window = bridge.window;
    if (!window || !(window->GetExStyle() & WS_EX_ACCEPTFILES))
        return false;
    std::vector<std::string> files = LocalFiles(event->mimeData());
    // Taken as a copy only: a source told the files were moved may delete them.
    if (files.empty() || !(event->possibleActions() & Qt::CopyAction))
        return false;
    event->setDropAction(Qt::CopyAction);
    event->accept();
    if (event->type() != QEvent::Drop)
        return true;
    auto drop = std::make_shared<HDROP__>();
    drop->files = std::move(files);
    const QPoint at = event->position().toPoint();
    drop->point = CPoint(at.x(), at.y());
    QTimer::singleShot(0, &bridge, [bridge = QPointer<WndBridge>(&bridge), drop] { Deliver(bridge, drop); });
    return true;
}
