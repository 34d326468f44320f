/*
 * Emulates a Windows-style window and message model on top of Qt widgets. Each CWnd gets an opaque
 * HWND from a global handle table, and a WndBridge attached to its QWidget filters Qt events
 * (paint, mouse, wheel, resize, close, drag, focus) into messages. Messages then run through
 * SendMessage, WindowProc and OnWndMsg to the class's message map, or fall back to DefWindowProc.
 * Posted messages, and sends from worker threads, travel as PostedMessage events to a single
 * MessageQueue object on the user-interface thread. DestroyWindow sends WM_DESTROY to the window
 * and its descendants, detaches the tree from its widgets and calls PostNcDestroy. Timers, scroll
 * bars, text, geometry and the event-pumping helpers are mapped onto Qt in the same way.
 */
#include "framework/ui/Wnd.h"

#include "framework/ui/App.h"
#include "framework/ui/DC.h"
#include "framework/ui/Fonts.h"
#include "framework/ui/Frame.h"
#include "framework/ui/Gdi.h"
#include "framework/ui/QueueOrder.h"
#include "framework/ui/WndInternal.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDropEvent>
#include <QEvent>
#include <QEventLoop>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QThread>
#include <QTimer>
#include <QVariant>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>

// ---------------------------------------------------------------------------------------------
// Handles

namespace {

// Guards both g_handles and g_nextHandle, since handles are looked up from worker threads
// (PostMessage, SendMessage) as well as from the user-interface thread.
std::mutex g_handleMutex;
// Maps each handle value to the object that currently answers for it. An entry is removed when its
// window goes, so a stale handle looks up as null instead of reaching a freed object.
std::unordered_map<std::uintptr_t, CWnd*> g_handles;
// Next value to hand out. It only increases, so a message posted to a window that has since gone
// finds no entry rather than a newer window.
std::uintptr_t g_nextHandle = 0x10000;

// Registers window under a fresh handle. The first call returns the base value, the next returns
// base + 4, and so on.
HWND NewHandle(CWnd* window) {
    std::lock_guard<std::mutex> lock(g_handleMutex);
    const std::uintptr_t value = g_nextHandle;
    g_nextHandle += 4;
    g_handles[value] = window;
    return reinterpret_cast<HWND>(value);
}

// With a window, points an existing handle at another object (subclassing); with null, drops the
// handle so later lookups return null.
void RebindHandle(HWND handle, CWnd* window) {
    std::lock_guard<std::mutex> lock(g_handleMutex);
    if (window)
        g_handles[reinterpret_cast<std::uintptr_t>(handle)] = window;
    else
        g_handles.erase(reinterpret_cast<std::uintptr_t>(handle));
}

// Returns null for any handle not in the table, including those of windows already gone.
CWnd* LookupHandle(HWND handle) {
    std::lock_guard<std::mutex> lock(g_handleMutex);
    auto it = g_handles.find(reinterpret_cast<std::uintptr_t>(handle));
    return it == g_handles.end() ? nullptr : it->second;
}

// False also when no application object exists, so callers then take their worker-thread or direct
// path.
bool IsUiThread() {
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// ---------------------------------------------------------------------------------------------
// Posted messages

const QEvent::Type kPostedMessageEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// A message a worker thread sends: the worker waits, under a lock of ours, until the user-interface
// thread has handled it, or dropped it with the queue.
class WorkerSend {
public:
    // Stores the handler's result and wakes the waiting worker; called at most once per send, by
    // MessageQueue::event or by the PostedMessage destructor.
    void Finish(LRESULT value) {
        std::lock_guard lock(mutex_);
        result_ = value;
        done_ = true;
        // Under the lock: the waiter's frame holds this object and may end once it sees done_.
        handled_.notify_one();
    }
    // Blocks until Finish ran. The predicate also covers a Finish that came before the wait began,
    // and spurious wakeups.
    LRESULT Wait() {
        std::unique_lock lock(mutex_);
        handled_.wait(lock, [this] { return done_; });
        return result_;
    }

private:
    std::mutex mutex_;
    std::condition_variable handled_;
    bool done_ = false;
    LRESULT result_ = 0;
};

// The Qt event carrying one posted message. A non-null send marks a synchronous send from a worker
// thread that is waiting for its result.
class PostedMessage : public QEvent {
public:
    PostedMessage(HWND h, UINT m, WPARAM w, LPARAM l, WorkerSend* s = nullptr)
        : QEvent(kPostedMessageEvent), handle(h), message(m), wParam(w), lParam(l), send(s) {}
    // A send never handled (the queue went first, or the window's handler threw) lets its worker go on.
    ~PostedMessage() override {
        // MessageQueue::event clears send after finishing it, so only a message that was never
        // handled reaches Finish here, with the result 0.
        if (send)
            send->Finish(0);
    }
    HWND handle;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    // Points at the worker's stack object, which stays valid because the worker cannot leave Wait
    // before Finish runs.
    WorkerSend* send;
};

// Messages posted to the queue and not yet delivered (posted messages and sends from worker
// threads), so that a loop between transfers can tell at once whether it has any to deliver.
std::atomic<int> g_waitingMessages{0};

// The single receiver of all posted messages; it lives on the user-interface thread, so every
// delivery runs there.
class MessageQueue : public QObject {
public:
    bool event(QEvent* event) override {
        // Runs for every event the object gets, pairing with the ReleaseToEventQueue each poster
        // calls just before postEvent.
        AcquireFromEventQueue();
        if (event->type() != kPostedMessageEvent)
            return QObject::event(event);
        // Decremented before the handler runs, so a handler that pumps messages itself does not
        // see its own message as still waiting.
        g_waitingMessages.fetch_sub(1, std::memory_order_relaxed);
        auto* posted = static_cast<PostedMessage*>(event);
        // The window may have gone since the message was posted: then it is dropped.
        CWnd* window = LookupHandle(posted->handle);
        // A worker's send: the window procedure's result goes back to the worker, and a window
        // gone since the post answers 0.
        if (WorkerSend* send = posted->send) {
            const LRESULT result =
                window ? window->WindowProc(posted->message, posted->wParam, posted->lParam) : 0;
            // Cleared before Finish, because once Finish runs the worker may return and its
            // WorkerSend ends; the destructor must not touch it again.
            posted->send = nullptr;
            send->Finish(result);
        } else if (window) {
            // A plain posted message: delivered as a send on this thread, and its result is
            // discarded.
            window->SendMessage(posted->message, posted->wParam, posted->lParam);
        }
        return true;
    }
};

// Atomic because worker threads read it in SendMessage and PostMessage while the user-interface
// thread creates it.
std::atomic<MessageQueue*> g_queue{nullptr};

} // namespace

// Creates the queue once, and only on the user-interface thread. Until it exists, PostMessage
// returns FALSE and a worker's SendMessage returns 0.
void EnsureMessageQueue() {
    if (g_queue.load() || !IsUiThread())
        return;
    auto* queue = new MessageQueue;
    // Parented to the application, so it is deleted with it; pending PostedMessages are then
    // destroyed and release any waiting worker.
    queue->setParent(QCoreApplication::instance());
    g_queue.store(queue);
}

// A null handle answers null without taking the handle lock.
CWnd* WndFromHandle(HWND hwnd) {
    return hwnd ? LookupHandle(hwnd) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Bridge

namespace {

// A top-level window's frame limits (minimum and maximum size), set by SetFrameSizeLimits.
constexpr const char* kFrameSizeLimits = "keloFrameSizeLimits";

// The window manager keeps a window's client between the limits less the frame it draws around it
// (none until it framed the window), so a maximised window takes no more than the frame's maximum.
// An empty maximum is none.
void ApplyFrameSizeLimits(QWidget* widget) {
    // The limits are stored on the widget as a two-element list, minimum then maximum; any other
    // property value (none set) leaves the widget's limits alone.
    const QVariantList limits = widget->property(kFrameSizeLimits).toList();
    if (limits.size() != 2)
        return;
    // The frame's thickness: with a frame of 820x640 around a client of 800x600 it is 20x40, so a
    // frame minimum of 400x300 becomes a client minimum of 380x260.
    const QSize frame = widget->frameGeometry().size() - widget->size();
    const QSize minimum = (limits[0].toSize() - frame).expandedTo(QSize(0, 0));
    // The client maximum is never set below the client minimum, and an empty maximum lifts the
    // limit entirely.
    const QSize maximum = limits[1].toSize().isEmpty() ? QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)
                                                       : (limits[1].toSize() - frame).expandedTo(minimum);
    // Set only on a change, so the Resize that a new limit may cause, which calls this function
    // again, finds nothing to change.
    if (widget->minimumSize() != minimum)
        widget->setMinimumSize(minimum);
    if (widget->maximumSize() != maximum)
        widget->setMaximumSize(maximum);
}

// Each widget's bridge. Asked for at every message, parent and child lookup: a table, where a
// widget property costs a walk through Qt's property names every time.
std::mutex g_bridgesMutex;
// Keyed by the widget's address; filled by the WndBridge constructor and emptied by its
// destructor.
std::unordered_map<const QWidget*, WndBridge*> g_bridges;
} // namespace

// The bridge is a QObject child of its widget, so Qt deletes it with the widget; it registers
// itself and filters all of the widget's events.
WndBridge::WndBridge(QWidget* w, CWnd* wnd, HWND h) : QObject(w), widget(w), window(wnd), handle(h) {
    {
        std::lock_guard lock(g_bridgesMutex);
        g_bridges[widget] = this;
    }
    widget->installEventFilter(this);
}

// The entry is erased only if it still points to this bridge, since another bridge may have
// registered the same widget since.
WndBridge::~WndBridge() {
    {
        std::lock_guard lock(g_bridgesMutex);
        if (auto it = g_bridges.find(widget); it != g_bridges.end() && it->second == this)
            g_bridges.erase(it);
    }
    // The widget is being deleted by its Qt parent without DestroyWindow: let the object go quietly.
    if (window)
        window->WidgetGone();
}

// Returns null for a null widget or one without a bridge; it does not look at parent widgets.
WndBridge* WndBridge::Of(const QWidget* widget) {
    if (!widget)
        return nullptr;
    std::lock_guard lock(g_bridgesMutex);
    const auto it = g_bridges.find(widget);
    return it != g_bridges.end() ? it->second : nullptr;
}

// Walks up from widget to the first widget whose bridge still has a window, so an inner Qt widget
// (such as the part of a composite control that has focus) maps to the window around it.
CWnd* WindowOfWidget(QWidget* widget) {
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (WndBridge* bridge = WndBridge::Of(w); bridge && bridge->window)
            return bridge->window;
    return nullptr;
}

namespace {

// Builds the MK_ flags from Qt's button and modifier state, as mouse messages carry them in
// wParam.
UINT MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    UINT flags = 0;
    if (buttons & Qt::LeftButton)
        flags |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        flags |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        flags |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        flags |= MK_CONTROL;
    return flags;
}

UINT MouseMessage(QEvent::Type type, Qt::MouseButton button) {
    // Index 0 (left) also covers no button and any button other than right or middle.
    const int index = button == Qt::RightButton ? 1 : button == Qt::MiddleButton ? 2 : 0;
    static const UINT down[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
    static const UINT up[] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
    static const UINT dbl[] = {WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK};
    switch (type) {
    case QEvent::MouseButtonPress:
        return down[index];
    case QEvent::MouseButtonRelease:
        return up[index];
    case QEvent::MouseButtonDblClick:
        return dbl[index];
    default:
        // Any other event type, in practice MouseMove, becomes WM_MOUSEMOVE.
        return WM_MOUSEMOVE;
    }
}

// True when the window's map, or any of its base maps, has a plain message entry for message; used
// to skip work for messages nobody handles.
bool MapHandles(const CWnd* window, UINT message) {
    return window->GetMessageMap()->Find(MapEntryKind::Message, message, 0, 0) != nullptr;
}

} // namespace

// For scroll-area controls, the mouse events land on the viewport child rather than on the widget,
// so the viewport is filtered too.
void WndBridge::WatchViewport(QWidget* area) {
    viewport = area;
    viewport->installEventFilter(this);
    TrackMouseIfHandled();
}

// The platform sends every move of the pointer over a window to it, a button held or not; Qt sends
// a widget the moves without a button only while it tracks the mouse. So a window that handles moves
// (or chooses the cursor on them) tracks it; one that does not keeps what its control set.
void WndBridge::TrackMouseIfHandled() {
    // Tracking is only switched on, never off, and only when WM_MOUSEMOVE or WM_SETCURSOR has a
    // handler in the map.
    if (!window || !(MapHandles(window, WM_MOUSEMOVE) || MapHandles(window, WM_SETCURSOR)))
        return;
    widget->setMouseTracking(true);
    if (viewport)
        viewport->setMouseTracking(true);
}

// Returning true swallows the event; false lets the widget process it as usual. While bypass is
// nonzero, DefaultForEvent is handing an event back to the widget, which then passes here
// untouched.
bool WndBridge::eventFilter(QObject* watched, QEvent* event) {
    if (!window || bypass)
        return false;
    // A window shown or hidden changes which commands may run, though no message of ours may come
    // with it (a pass while the main window was hidden asked nothing).
    if (watched == widget && widget->isWindow() &&
        (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        NoteCommandStateActivity();
    // The frame's size limits in the window manager's hints, once the frame it drew is known.
    if (watched == widget && widget->isWindow() &&
        (event->type() == QEvent::Show || event->type() == QEvent::Resize || event->type() == QEvent::Move))
        ApplyFrameSizeLimits(widget);
    // Events of any other watched object than the widget or its viewport are never translated.
    if (watched != widget) {
        if (watched != viewport)
            return false;
        // From the viewport only the mouse counts, placed in the control's own coordinates.
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
            type != QEvent::MouseButtonDblClick && type != QEvent::MouseMove)
            return false;
    }
    // Kept in a local: the member window is re-read after calls whose handlers may destroy the
    // window, since WidgetGone clears it.
    CWnd* wnd = window;
    switch (event->type()) {
    case QEvent::Paint: {
        // Colours are settled before each paint, so a WM_CTLCOLOR handler's choice shows in the
        // frame now being drawn.
        wnd->ApplyCtlColor();
        const QRegion& region = static_cast<QPaintEvent*>(event)->region();
        // Within the area it paints whole, when it declared one: what lies beyond is background
        // and controls, which look after themselves.
        QRegion unasked = region.subtracted(invalidated);
        if (!opaqueArea.isEmpty())
            unasked &= opaqueArea;
        // Any part of the paint region that no InvalidateRect asked for counts once in
        // invalidations_, as a call to InvalidateRect would.
        if (!unasked.isEmpty())
            ++wnd->invalidations_;
        // The record of invalidated areas starts over after each paint.
        invalidated = QRegion();
        // With WA_OpaquePaintEvent set, Qt lays no background at all, so the bridge lays it over
        // the part outside the opaque area itself.
        if (!opaqueArea.isEmpty() && widget->testAttribute(Qt::WA_OpaquePaintEvent))
            PaintBackgroundOutsideOpaqueArea(region);
        if (MapHandles(wnd, WM_ERASEBKGND)) {
            // The handler gets a device context on the widget through wParam.
            CDC dc(widget);
            wnd->SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(&dc));
        }
        // Without a WM_PAINT handler the widget's own paintEvent runs.
        if (!MapHandles(wnd, WM_PAINT))
            return false;
        // The event is kept with the message, so a handler that calls Default() lets the widget
        // paint under or around its own drawing.
        wnd->DispatchEvent(WM_PAINT, 0, 0, event, widget);
        return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const UINT message = MouseMessage(event->type(), mouse->button());
        QPoint p = mouse->position().toPoint();
        // Viewport positions are shifted into the control's coordinates: a click at (10,5) in a
        // viewport placed at (2,2) becomes (12,7).
        if (watched == viewport)
            p += viewport->geometry().topLeft();
        if (message == WM_MOUSEMOVE && MapHandles(wnd, WM_SETCURSOR)) {
            // The window may choose the cursor for where the pointer is; HTCLIENT is 1.
            const HWND h = handle;
            // wParam carries the window object itself, not its handle; the handler may destroy the
            // window, so the handle copied beforehand is checked afterwards.
            wnd->SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(wnd), MAKELPARAM(1, WM_MOUSEMOVE));
            if (!WndFromHandle(h))
                return true;
        }
        // PreTranslateMessage is offered first to the window, then to each ancestor outward, and
        // the first one that returns true consumes the event.
        MSG msg{wnd, message, MouseFlags(mouse->buttons(), mouse->modifiers()), MAKELPARAM(p.x(), p.y())};
        QPointer<QWidget> guard(widget);
        for (CWnd* w = wnd; w; w = w->GetParent())
            if (w->PreTranslateMessage(&msg))
                return true;
        // The widget is gone, or the window was detached while translating: the event is
        // swallowed.
        if (!guard || !window)
            return true;
        // With no handler for this mouse message, the widget handles the mouse itself.
        if (!MapHandles(window, message))
            return false;
        window->DispatchEvent(message, msg.wParam, msg.lParam, event, watched);
        return true;
    }
    case QEvent::Wheel: {
        auto* wheel = static_cast<QWheelEvent*>(event);
        if (!MapHandles(wnd, WM_MOUSEWHEEL))
            return false;
        // Unlike the other mouse messages, the wheel's position is in screen coordinates.
        const QPoint g = wheel->globalPosition().toPoint();
        const int delta = wheel->angleDelta().y();
        // The delta goes in wParam's high word: a downward notch of -120 is stored as 0xFF88 and
        // read back as -120 when taken as a signed short.
        wnd->DispatchEvent(
            WM_MOUSEWHEEL,
            MAKEWPARAM(MouseFlags(wheel->buttons(), wheel->modifiers()), static_cast<unsigned>(delta)),
            MAKELPARAM(g.x(), g.y()), event, widget);
        return true;
    }
    case QEvent::Resize: {
        auto* resize = static_cast<QResizeEvent*>(event);
        CRect client;
        // The client size is read before any WM_SIZING correction; a correction ends this pass
        // without WM_SIZE.
        wnd->GetClientRect(&client);
        // A window the window manager maximised is not being dragged: it takes the size it is given.
        const bool dragged = !(widget->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
        // WM_SIZING is asked only for a top-level window that is being dragged and not already
        // inside a correction, whose handler exists, and which had a size before; the first resize
        // has an invalid old size.
        if (widget->isWindow() && !inSizing && dragged && MapHandles(wnd, WM_SIZING) &&
            resize->oldSize().isValid()) {
            // Offer the new frame to WM_SIZING; a handler that enforces a minimum changes it.
            CRect frame;
            wnd->GetWindowRect(&frame);
            // The edge comes from what changed: width and height give WMSZ_BOTTOMRIGHT, width only
            // WMSZ_RIGHT, and height only, or neither, WMSZ_BOTTOM.
            const UINT edge =
                resize->size().width() != resize->oldSize().width()
                    ? (resize->size().height() != resize->oldSize().height() ? WMSZ_BOTTOMRIGHT : WMSZ_RIGHT)
                    : WMSZ_BOTTOM;
            // GetWindowRect already reports the new size here, so an unchanged proposal means the
            // handler accepted it.
            CRect proposed = frame;
            wnd->SendMessage(WM_SIZING, edge, reinterpret_cast<LPARAM>(&proposed));
            // When the handler changed the frame, for example widening a 450-wide drag to a 500
            // minimum, the client is resized to the proposal less the frame's thickness. inSizing
            // keeps the Resize this causes from asking WM_SIZING again; that Resize sends WM_SIZE.
            if (!(proposed == frame) && window) {
                inSizing = true;
                widget->resize(proposed.Width() - (frame.Width() - widget->width()),
                               proposed.Height() - (frame.Height() - widget->height()));
                inSizing = false;
                return false;
            }
        }
        // The WM_SIZING handler may have destroyed the window.
        if (!window)
            return false;
        const UINT kind = widget->isMaximized()   ? SIZE_MAXIMIZED
                          : widget->isMinimized() ? SIZE_MINIMIZED
                                                  : SIZE_RESTORED;
        // Returns false, so the widget also processes its resize.
        window->SendMessage(WM_SIZE, kind, MAKELPARAM(client.Width(), client.Height()));
        return false;
    }
    case QEvent::Close: {
        // The window decides itself: WM_CLOSE's default destroys it (a dialog cancels).
        event->ignore();
        // The window's WM_CLOSE handling decides; true keeps Qt from acting on the ignored event
        // as well.
        wnd->SendMessage(WM_CLOSE);
        return true;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return FilterFileDrag(*this, static_cast<QDropEvent*>(event));
    case QEvent::FocusIn: {
        // The handle is copied because a WM_SETFOCUS handler may destroy the window; the parent is
        // then notified only if the window still exists and notifiesFocus is set.
        const HWND h = handle;
        if (MapHandles(wnd, WM_SETFOCUS))
            wnd->SendMessage(WM_SETFOCUS);
        if (CWnd* w = WndFromHandle(h); w && notifiesFocus)
            w->NotifyParent(setFocusCode);
        // False lets Qt complete the focus change on the widget.
        return false;
    }
    case QEvent::FocusOut: {
        // Mirrors FocusIn, with WM_KILLFOCUS and killFocusCode.
        const HWND h = handle;
        if (MapHandles(wnd, WM_KILLFOCUS))
            wnd->SendMessage(WM_KILLFOCUS);
        if (CWnd* w = WndFromHandle(h); w && notifiesFocus)
            w->NotifyParent(killFocusCode);
        return false;
    }
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------------------------
// Message map lookup and the command target

const MessageMapEntry* MessageMap::Find(MapEntryKind kind, UINT message, UINT code, UINT id) const {
    // Searches this map, then each base map in turn, so a derived class's entry wins over its
    // base's; within one map the first matching entry wins.
    for (const MessageMap* map = this; map; map = map->baseMap)
        for (const MessageMapEntry& e : map->entries) {
            if (e.kind != kind || e.message != message)
                continue;
            // Message and ReflectMessage entries match on the message alone, reflected commands
            // and notifies also on the code, and every other kind on the code plus an inclusive id
            // range: an entry for ids 100 to 110 with code 0 matches id 105 with code 0.
            switch (kind) {
            case MapEntryKind::Message:
                return &e;
            case MapEntryKind::ReflectCommand:
            case MapEntryKind::ReflectNotify:
                if (e.code == code)
                    return &e;
                // A reflected entry with another code ends this entry's check; the search goes on
                // with later entries and base maps.
                break;
            case MapEntryKind::ReflectMessage:
                return &e;
            default:
                if (e.code == code && id >= e.idFirst && id <= e.idLast)
                    return &e;
            }
        }
    return nullptr;
}

// The root map has no entries and no base, ending every Find chain.
const MessageMap* CCmdTarget::GetMessageMap() const {
    static const MessageMap map(nullptr, {});
    return &map;
}

// Chooses the entry kind from the message: WM_NOTIFY looks for Notify entries,
// CN_UPDATE_COMMAND_UI for UpdateUI entries, anything else for Command entries.
bool CCmdTarget::OnCmdMsg(UINT id, UINT message, UINT code, void* extra, LRESULT* result, bool queryOnly) {
    const MessageMap* map = GetMessageMap();
    const MessageMapEntry* entry = nullptr;
    if (message == WM_NOTIFY)
        entry = map->Find(MapEntryKind::Notify, WM_NOTIFY, code, id);
    else if (code == CN_UPDATE_COMMAND_UI)
        entry = map->Find(MapEntryKind::UpdateUI, WM_COMMAND, code, id);
    else
        entry = map->Find(MapEntryKind::Command, WM_COMMAND, code, id);
    if (!entry)
        return false;
    // queryOnly only tells whether a handler exists, without running it.
    if (queryOnly)
        return true;
    MessageArgs args;
    args.message = message;
    args.id = id;
    args.code = code;
    args.extra = extra;
    if (message == WM_NOTIFY)
        args.lParam = reinterpret_cast<LPARAM>(extra);
    entry->invoke(*this, args);
    if (result)
        *result = args.result;
    // A handler may run and still report itself as unhandled, letting the caller go on to other
    // targets.
    return args.handled;
}

// ---------------------------------------------------------------------------------------------
// CWnd

struct CWnd::ScrollState {
    // The window's own scroll bars, indexed by the bar constant and created on first use by
    // EnsureBar; absent until then.
    QScrollBar* bars[2] = {nullptr, nullptr};
};

CWnd::CWnd() = default;

CWnd::~CWnd() {
    // An object that goes while its window still exists takes the window with it, quietly: no
    // messages, since the derived parts of this object are already gone.
    if (!m_hWnd)
        return;
    if (!QCoreApplication::instance()) {
        // After the application ended its widgets are gone with it: only the handle is let go.
        RebindHandle(m_hWnd, nullptr);
        m_hWnd = nullptr;
        return;
    }
    // Detaches the whole tree without WM_DESTROY or PostNcDestroy; the owned widget is deleted
    // later by the event loop.
    std::vector<CWnd*> detached;
    DetachTree(&detached, true);
}

// An empty map whose base is the command target's, so lookups on a plain CWnd find nothing.
const MessageMap* CWnd::GetMessageMap() const {
    static const MessageMap map(CCmdTarget::GetMessageMap(), {});
    return &map;
}

void CWnd::AttachWidget(QWidget* widget, int id, DWORD style, DWORD exStyle, bool owned) {
    // The queue is made on first attach, so posting works from the first window on.
    EnsureMessageQueue();
    widget_ = widget;
    id_ = id;
    style_ = style;
    exStyle_ = exStyle;
    ownsWidget_ = owned;
    // The handle comes before the bridge, which keeps it for timers and lookups.
    m_hWnd = NewHandle(this);
    bridge_ = new WndBridge(widget, this, m_hWnd);
    // Called after the fields are set, so the map of the fully constructed object decides on
    // tracking.
    bridge_->TrackMouseIfHandled();
    if (exStyle & WS_EX_ACCEPTFILES)
        widget->setAcceptDrops(true);
}

// Does nothing the second time. Afterwards the old handle looks up as null and the object has no
// widget; the widget itself is not deleted here.
void CWnd::WidgetGone() {
    if (!m_hWnd)
        return;
    RebindHandle(m_hWnd, nullptr);
    if (bridge_)
        bridge_->window = nullptr;
    bridge_ = nullptr;
    widget_ = nullptr;
    m_hWnd = nullptr;
}

// Owned wrappers die with this object, or when DestroyWindow takes them over.
void CWnd::AdoptChild(std::unique_ptr<CWnd> child) {
    ownedChildren_.push_back(std::move(child));
}

bool CWnd::Create(const char* className, const char* windowName, DWORD style, const CRect& rect, CWnd* parent,
                  UINT id) {
    return CreateEx(0, className, windowName, style, rect, parent, id);
}

bool CWnd::CreateEx(DWORD exStyle, const char* className, const char* windowName, DWORD style,
                    const CRect& rect, CWnd* parent, UINT id) {
    // An object holds at most one window, and a parent without a widget cannot hold a child.
    if (m_hWnd)
        return false;
    QWidget* parentWidget = parent ? parent->GetWidget() : nullptr;
    if (parent && !parentWidget)
        return false;
    // WS_CHILD gives a child widget; otherwise a top-level Qt window, still parented to the
    // parent's widget when there is one.
    QWidget* widget = (style & WS_CHILD) ? new QWidget(parentWidget) : new QWidget(parentWidget, Qt::Window);
    // A negative size is clamped to zero: a rect from x 10 to x 5 gives width 0.
    widget->setGeometry(rect.left, rect.top, std::max(0, rect.Width()), std::max(0, rect.Height()));
    if (windowName)
        widget->setWindowTitle(QString::fromUtf8(windowName));
    // Attached before WM_CREATE, so its handler can already use the handle, timers and children.
    AttachWidget(widget, static_cast<int>(id), style, exStyle, true);
    if (style & WS_DISABLED)
        widget->setEnabled(false);
    CREATESTRUCT cs;
    // hwndParent carries the parent object, and null names become empty strings.
    cs.hwndParent = parent;
    cs.id = static_cast<int>(id);
    cs.x = rect.left, cs.y = rect.top, cs.cx = rect.Width(), cs.cy = rect.Height();
    cs.style = style;
    cs.exStyle = exStyle;
    cs.name = windowName ? windowName : "";
    cs.className = className ? className : "";
    // A WM_CREATE result of -1 aborts creation: the window is destroyed, WM_DESTROY included, and
    // Create returns false.
    if (SendMessage(WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow();
        return false;
    }
    // Shown only after WM_CREATE, so children created there appear together with the window.
    if (style & WS_VISIBLE)
        widget->show();
    return true;
}

bool CWnd::SubclassWindow(HWND hwnd) {
    CWnd* current = WndFromHandle(hwnd);
    // Fails when this object already holds a window, when the handle is unknown, or when it
    // already belongs to this object.
    if (m_hWnd || !current || current == this)
        return false;
    // The new object takes over the widget, its handle, its timers and its place in the family.
    widget_ = current->widget_;
    // Timers live in the bridge and look their window up by handle, so once the handle is rebound
    // they fire on this object.
    bridge_ = current->bridge_;
    id_ = current->id_;
    style_ = current->style_;
    exStyle_ = current->exStyle_;
    ownsWidget_ = current->ownsWidget_;
    font_ = current->font_;
    m_hWnd = hwnd;
    bridge_->window = this;
    bridge_->TrackMouseIfHandled();
    RebindHandle(hwnd, this);
    // The old wrapper is left without a window, so its destructor does nothing to the widget.
    current->widget_ = nullptr;
    current->bridge_ = nullptr;
    current->m_hWnd = nullptr;
    // A wrapper that the parent kept for the control is no longer needed.
    if (CWnd* parent = GetParent()) {
        // Erasing the unique_ptr deletes the old wrapper; a wrapper not owned by the parent stays
        // alive, windowless.
        auto& owned = parent->ownedChildren_;
        for (auto it = owned.begin(); it != owned.end(); ++it)
            if (it->get() == current) {
                owned.erase(it);
                break;
            }
    }
    return true;
}

bool CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
    if (!parent)
        return false;
    // Only a direct child of parent with that id can be subclassed.
    CWnd* item = parent->GetDlgItem(static_cast<int>(id));
    return item && SubclassWindow(item->m_hWnd);
}

HWND CWnd::UnsubclassWindow() {
    if (!m_hWnd)
        return nullptr;
    // Hands the window back to a plain CWnd that takes this object's widget, bridge, handle and
    // styles; this object ends up without a window.
    HWND handle = m_hWnd;
    CWnd* parent = GetParent();
    auto plain = std::make_unique<CWnd>();
    plain->widget_ = widget_;
    plain->bridge_ = bridge_;
    plain->id_ = id_;
    plain->style_ = style_;
    plain->exStyle_ = exStyle_;
    plain->ownsWidget_ = ownsWidget_;
    plain->m_hWnd = handle;
    bridge_->window = plain.get();
    RebindHandle(handle, plain.get());
    widget_ = nullptr;
    bridge_ = nullptr;
    m_hWnd = nullptr;
    // With a parent, the plain wrapper is owned by it and goes with it.
    if (parent)
        parent->AdoptChild(std::move(plain));
    else
        plain.release(); // NOLINT: a top-level window without owner lives until it is destroyed
    return handle;
}

CWnd* CWnd::FromHandle(HWND hwnd) {
    return WndFromHandle(hwnd);
}

// Unlike WindowOfWidget, does not look at parent widgets: only a widget that has its own bridge
// answers.
CWnd* CWnd::FromWidget(const QWidget* widget) {
    WndBridge* bridge = WndBridge::Of(widget);
    return bridge ? bridge->window : nullptr;
}

// A parent's id table may still list the old id; GetDlgItem checks the id before trusting an
// entry.
int CWnd::SetDlgCtrlID(int id) {
    const int old = id_;
    id_ = id;
    return old;
}

CWnd* CWnd::GetParent() const {
    // Null for a top-level window without a parent widget; an owned top-level window gives its
    // owner.
    if (!widget_ || (widget_->isWindow() && !widget_->parentWidget()))
        return nullptr;
    // Plain widgets between this one and the parent window are skipped.
    return WindowOfWidget(widget_->parentWidget());
}

CWnd* CWnd::GetTopLevelParent() const {
    const CWnd* w = this;
    // Follows GetParent, which also continues from an owned top-level window to its owner.
    while (CWnd* p = w->GetParent())
        w = p;
    return const_cast<CWnd*>(w);
}

CWnd* CWnd::GetDlgItem(int id) const {
    if (!widget_)
        return nullptr;
    // Dialogs ask for their controls on every exchange and timer tick; a walk over a few hundred
    // children with a property lookup each costs more than the work. The map remembers where each
    // id was found and is checked before use, since controls come, go, move and change their ids.
    WndBridge* self = bridge_ ? bridge_ : WndBridge::Of(widget_);
    // The id table lives in this window's bridge; without one every lookup walks the children.
    if (self) {
        auto it = self->childIds.find(id);
        if (it != self->childIds.end()) {
            CWnd* known = WndFromHandle(it->second);
            // An entry counts only while that window still has the id, still has a widget, and
            // that widget is still a direct child of this one.
            if (known && known->id_ == id && known->widget_ && known->widget_->parentWidget() == widget_)
                return known;
            self->childIds.erase(it);
        }
    }
    CWnd* found = nullptr;
    // Only direct child widgets are searched, not deeper descendants. The walk records every
    // child's id, so later lookups of other ids hit the table.
    for (QObject* child : widget_->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w)
            continue;
        WndBridge* bridge = WndBridge::Of(w);
        if (!bridge || !bridge->window)
            continue;
        // The first child with an id answers for it, as the walk does.
        if (self)
            self->childIds.try_emplace(bridge->window->id_, bridge->window->m_hWnd);
        if (!found && bridge->window->id_ == id)
            found = bridge->window;
    }
    return found;
}

// Direct child widgets that have a window, in Qt's child order; plain widgets in between are not
// descended into.
std::vector<CWnd*> CWnd::GetChildren() const {
    std::vector<CWnd*> result;
    if (!widget_)
        return result;
    for (QObject* child : widget_->children())
        if (auto* w = qobject_cast<QWidget*>(child))
            if (WndBridge* bridge = WndBridge::Of(w); bridge && bridge->window)
                result.push_back(bridge->window);
    return result;
}

bool CWnd::IsChild(const CWnd* window) const {
    // True only for a real descendant: false for this window itself, for null, or for an unrelated
    // window.
    for (const CWnd* w = window ? window->GetParent() : nullptr; w; w = w->GetParent())
        if (w == this)
            return true;
    return false;
}

bool CWnd::ModifyStyle(DWORD remove, DWORD add, UINT) {
    const DWORD old = style_;
    // Removal applies before addition, so a bit in both ends up set.
    style_ = (style_ & ~remove) | add;
    // Only WS_DISABLED reaches the widget; other bits are just stored (adding WS_VISIBLE shows
    // nothing). The return value tells whether the style changed.
    if (widget_ && ((old ^ style_) & WS_DISABLED))
        widget_->setEnabled(!(style_ & WS_DISABLED));
    return old != style_;
}

bool CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT) {
    const DWORD old = exStyle_;
    exStyle_ = (exStyle_ & ~remove) | add;
    // Of the extended styles, only WS_EX_ACCEPTFILES reaches the widget.
    if (widget_ && ((old ^ exStyle_) & WS_EX_ACCEPTFILES))
        widget_->setAcceptDrops(exStyle_ & WS_EX_ACCEPTFILES);
    return old != exStyle_;
}

void CWnd::DragAcceptFiles(BOOL accept) {
    ModifyStyleEx(accept ? 0 : WS_EX_ACCEPTFILES, accept ? WS_EX_ACCEPTFILES : 0);
}

// ---- Messages ----

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // The worker path is taken only while an application exists; without one the call runs on the
    // calling thread.
    if (!IsUiThread() && QCoreApplication::instance()) {
        // From a worker thread the message is handled on the user-interface thread while the sender
        // waits. Not through a blocking queued call: its functor is made and freed by this thread
        // inside Qt, out of the order the thread sanitizer is told of.
        MessageQueue* queue = g_queue.load();
        // Before the queue exists a worker's send answers 0 at once.
        if (!queue)
            return 0;
        // Lives on this frame: Wait returns when the user-interface thread handled the message, or
        // when the posted event was destroyed unhandled.
        WorkerSend send;
        g_waitingMessages.fetch_add(1, std::memory_order_relaxed);
        auto* posted = new PostedMessage(m_hWnd, message, wParam, lParam, &send);
        ReleaseToEventQueue();
        QCoreApplication::postEvent(queue, posted);
        // The handler's result, or 0 when the message was dropped.
        return send.Wait();
    }
    // Made current so a Default() call inside a handler knows which message to finish; fromEvent
    // false makes Default use DefWindowProc.
    CurrentMessage current{message, wParam, lParam, false};
    CurrentMessage* previous = current_;
    current_ = &current;
    // A handler may destroy this object; then the expired weak pointer keeps current_ from being
    // written.
    std::weak_ptr<int> alive = life_;
    LRESULT result = WindowProc(message, wParam, lParam);
    if (!alive.expired())
        current_ = previous;
    return result;
}

void CWnd::DispatchEvent(UINT message, WPARAM wParam, LPARAM lParam, QEvent* event, QObject* target) {
    // Marked as from an event, with the Qt event and target, so Default() hands the event back to
    // its target.
    CurrentMessage current{message, wParam, lParam, true};
    current.event = event;
    current.target = target;
    CurrentMessage* previous = current_;
    current_ = &current;
    std::weak_ptr<int> alive = life_;
    WindowProc(message, wParam, lParam);
    if (!alive.expired())
        current_ = previous;
}

// Used when the caller has no Qt event to keep: Default() then only records the wish, and the
// caller runs the widget's own processing if this returns true.
bool CWnd::DispatchFromEvent(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    CurrentMessage current{message, wParam, lParam, true};
    CurrentMessage* previous = current_;
    current_ = &current;
    std::weak_ptr<int> alive = life_;
    LRESULT r = WindowProc(message, wParam, lParam);
    if (result)
        *result = r;
    // The object is gone, so no default is run for it.
    if (alive.expired())
        return false;
    current_ = previous;
    return current.defaultWanted;
}

// Goes through the handle, like a post from any other code.
bool CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::PostMessage(m_hWnd, message, wParam, lParam) != FALSE;
}

// Answers 0 when no direct child has the id.
LRESULT CWnd::SendDlgItemMessage(int id, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* item = GetDlgItem(id);
    return item ? item->SendMessage(message, wParam, lParam) : 0;
}

// Each child gets the message before its own children; with deep false only direct children get
// it.
void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, bool deep) {
    for (CWnd* child : GetChildren()) {
        child->SendMessage(message, wParam, lParam);
        if (deep)
            child->SendMessageToDescendants(message, wParam, lParam, true);
    }
}

namespace {
// Whether a message can change which commands may run. Ticks, paints and the questions a window
// answers about itself come many times a second and change none: a state a timer's handler
// changes reaches the view as a notice of its own (a lost link, a closed window).
bool MayChangeCommandStates(UINT message, LPARAM lParam) {
    // False for messages that arrive many times a second and change no command state; true for
    // everything else.
    switch (message) {
    case WM_TIMER:
    case WM_PAINT:
    case WM_ERASEBKGND:
    case WM_CTLCOLOR:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_MOUSEMOVE:
    case WM_SETCURSOR:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
    case WM_GETFONT:
    case WM_GETDLGCODE:
        return false;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        // Custom-draw notifications are left out; a notify without a header counts as activity.
        return !header || header->code != static_cast<UINT>(NM_CUSTOMDRAW);
    }
    default:
        return true;
    }
}
} // namespace

namespace {
// Messages being handled on the user-interface thread, counting those a handler's own pumping
// delivered inside it.
int g_handlerDepth = 0;

// Counts nesting on the user-interface thread; the destructor lowers the count even when a handler
// throws.
struct HandlerScope {
    HandlerScope() { ++g_handlerDepth; }
    ~HandlerScope() { --g_handlerDepth; }
    HandlerScope(const HandlerScope&) = delete;
    HandlerScope& operator=(const HandlerScope&) = delete;
};
} // namespace

// True while any message handler on the user-interface thread is running, including ones nested by
// pumping.
bool HandlingMessage() {
    return g_handlerDepth > 0;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Noted before and after: a handler may change a state after a modal loop that ran a pass.
    const bool activity = MayChangeCommandStates(message, lParam);
    if (activity)
        NoteCommandStateActivity();
    LRESULT result = 0;
    // Only the user-interface thread counts, since g_handlerDepth is a plain int.
    std::optional<HandlerScope> scope;
    if (IsUiThread())
        scope.emplace();
    // The message map gets the first say; DefWindowProc runs when it leaves the message unhandled.
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    // The depth drops before the second note is taken.
    scope.reset();
    if (activity)
        NoteCommandStateActivity();
    return result;
}

bool CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    // WM_COMMAND answers 1 when handled.
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam))
            return false;
        *result = 1;
        return true;
    }
    // WM_NOTIFY answers whatever the handler put in r.
    if (message == WM_NOTIFY) {
        LRESULT r = 0;
        if (!OnNotify(wParam, lParam, &r))
            return false;
        *result = r;
        return true;
    }
    if (message == WM_CTLCOLOR) {
        // The control's own colours come first; then the parent's handler.
        auto* request = reinterpret_cast<CtlColorRequest*>(lParam);
        // The control asking for colours answers first, through reflection; a control that handles
        // it keeps the parent's handler out.
        if (request && request->control && request->control != this &&
            request->control->OnChildNotify(message, wParam, lParam, result))
            return true;
    }
    // Scroll messages from a control carry its handle in lParam and are reflected to it first;
    // those from the window's own bars carry 0 and go straight to the map.
    if ((message == WM_HSCROLL || message == WM_VSCROLL) && lParam) {
        if (CWnd* control = WndFromHandle(reinterpret_cast<HWND>(lParam)); control && control != this)
            if (control->OnChildNotify(message, wParam, lParam, result))
                return true;
    }
    // An owner-draw handler in the map always counts as handled, with TRUE as the result, whatever
    // it reported.
    if (message == WM_DRAWITEM || message == WM_MEASUREITEM) {
        if (const MessageMapEntry* entry = GetMessageMap()->Find(MapEntryKind::Message, message, 0, 0)) {
            MessageArgs args{message, wParam, lParam};
            entry->invoke(*this, args);
            *result = TRUE;
            return true;
        }
        // Without a handler the item is drawn by the control named in the structure; the base
        // DrawItem draws nothing.
        if (message == WM_DRAWITEM) {
            auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
            if (item && item->hwndItem) {
                item->hwndItem->DrawItem(item);
                *result = TRUE;
                return true;
            }
        } else {
            auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            // Measuring finds the control among direct children by CtlID.
            if (CWnd* control = item ? GetDlgItem(static_cast<int>(item->CtlID)) : nullptr) {
                control->MeasureItem(item);
                *result = TRUE;
                return true;
            }
        }
        return false;
    }
    // Everything else goes to a plain message entry, and the handler's handled flag decides.
    const MessageMapEntry* entry = GetMessageMap()->Find(MapEntryKind::Message, message, 0, 0);
    if (!entry)
        return false;
    MessageArgs args{message, wParam, lParam};
    entry->invoke(*this, args);
    *result = args.result;
    return args.handled;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    // The id sits in the low word, the code in the high word: wParam 0x00010064 gives id 100 with
    // code 1.
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    // A notification from a control goes to the control first; its result is not kept.
    if (lParam) {
        CWnd* control = WndFromHandle(reinterpret_cast<HWND>(lParam));
        if (control && control != this && control->OnChildNotify(WM_COMMAND, wParam, lParam, nullptr))
            return TRUE;
    }
    // Then the window's own command entries for that id and code.
    return OnCmdMsg(id, WM_COMMAND, code, nullptr) ? TRUE : FALSE;
}

// wParam is ignored: the id and code come from the header.
BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* result) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (!header)
        return FALSE;
    CWnd* control = WndFromHandle(header->hwndFrom);
    // As with commands, the sending control answers first by reflection.
    if (control && control != this && control->OnChildNotify(WM_NOTIFY, 0, lParam, result))
        return TRUE;
    return OnCmdMsg(static_cast<UINT>(header->idFrom), WM_NOTIFY, header->code, header, result) ? TRUE
                                                                                                : FALSE;
}

bool CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const MessageMap* map = GetMessageMap();
    const MessageMapEntry* entry = nullptr;
    // Reflected commands match on the notification code only, not the id: the control is already
    // known.
    if (message == WM_COMMAND)
        entry = map->Find(MapEntryKind::ReflectCommand, WM_COMMAND, HIWORD(wParam), 0);
    else if (message == WM_NOTIFY)
        entry = map->Find(MapEntryKind::ReflectNotify, WM_NOTIFY, reinterpret_cast<NMHDR*>(lParam)->code, 0);
    else
        entry = map->Find(MapEntryKind::ReflectMessage, message, 0, 0);
    if (!entry)
        return false;
    MessageArgs args{message, wParam, lParam};
    entry->invoke(*this, args);
    if (result)
        *result = args.result;
    return args.handled;
}

// By default nothing is intercepted before dispatch.
BOOL CWnd::PreTranslateMessage(MSG*) {
    return FALSE;
}

LRESULT CWnd::Default() {
    // Outside any message there is nothing to complete: 0.
    if (!current_)
        return 0;
    if (current_->fromEvent)
        return DefaultForEvent(*current_);
    return DefWindowProc(current_->message, current_->wParam, current_->lParam);
}

LRESULT CWnd::DefaultForEvent(CurrentMessage& current) {
    // No event was kept: the caller runs the widget's default once the handler returns.
    if (!current.event) {
        // The caller lets the widget do the default work once the handler returns.
        current.defaultWanted = true;
        return 0;
    }
    // The default runs at most once per message, however often the handler calls Default().
    if (current.defaultDone)
        return 0;
    current.defaultDone = true;
    // For key messages only the part belonging to this message is rebuilt from the Qt key event
    // and sent to the target.
    if (current.message == WM_KEYDOWN || current.message == WM_KEYUP || current.message == WM_CHAR) {
        // One key event carries both the key and its character: the default of each part is made
        // separately, so a WM_KEYDOWN default does not type the character a WM_CHAR handler refused.
        std::unique_ptr<QKeyEvent> key(
            MakeDefaultKeyEvent(current.message, current.wParam, static_cast<QKeyEvent*>(current.event)));
        if (key && current.target && current.target->isWidgetType())
            SendKeyToWidget(static_cast<QWidget*>(current.target), key.get());
        return 0;
    }
    // Any other message that came from a key event, such as a clipboard message, hands the
    // original key event to the widget.
    if ((current.event->type() == QEvent::KeyPress || current.event->type() == QEvent::KeyRelease) &&
        current.target && current.target->isWidgetType()) {
        // A key's clipboard message (WM_PASTE, WM_CUT): the widget handles the key itself.
        SendKeyToWidget(static_cast<QWidget*>(current.target), static_cast<QKeyEvent*>(current.event));
        return 0;
    }
    // Everything else: the original event goes back to its target with bypass raised, so the
    // filter lets the widget handle it itself.
    if (bridge_ && current.target) {
        ++bridge_->bypass;
        WndBridge* bridge = bridge_;
        // The bridge may be deleted during the send, so the counter is lowered only while it still
        // exists.
        QPointer<QObject> guard(bridge);
        QCoreApplication::sendEvent(current.target, current.event);
        if (guard)
            --bridge->bypass;
    }
    return 0;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // A procedure set on the bridge, for a control of a particular kind, gets the first say, and
    // returning true ends the default.
    if (bridge_ && bridge_->procedure) {
        LRESULT result = 0;
        if (bridge_->procedure(message, wParam, lParam, &result))
            return result;
    }
    switch (message) {
    // The default close destroys the window; handlers that override OnClose change that.
    case WM_CLOSE:
        DestroyWindow();
        return 0;
    case WM_SETTEXT:
        // Goes to SetTextDirect, not SetWindowText, which would send WM_SETTEXT again when the
        // class maps it.
        SetTextDirect(lParam ? reinterpret_cast<const char*>(lParam) : "");
        return TRUE;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
        if (widget_) {
            // Sent by code: the widget handles the key as if it had been typed.
            std::unique_ptr<QKeyEvent> key(MakeDefaultKeyEvent(message, wParam, nullptr));
            // A key message sent by code is turned into a Qt key event for the widget; a message
            // that gives no event does nothing.
            if (key)
                SendKeyToWidget(widget_, key.get());
        }
        return 0;
    default:
        return 0;
    }
}

// The owner-draw defaults draw and measure nothing.
void CWnd::DrawItem(LPDRAWITEMSTRUCT) {}
void CWnd::MeasureItem(LPMEASUREITEMSTRUCT) {}

// Sends WM_COMMAND with the id in the low word, the code in the high word and the handle in
// lParam, so the parent's OnCommand offers it back to this control first. Nothing is sent without
// a parent window.
void CWnd::NotifyParent(UINT code) {
    CWnd* parent = GetParent();
    if (parent && m_hWnd)
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(id_), code),
                            reinterpret_cast<LPARAM>(m_hWnd));
}

// Fills in the sender's handle and id; the caller sets the code. Answers 0 without a parent
// window.
LRESULT CWnd::NotifyParent(NMHDR* header) {
    CWnd* parent = GetParent();
    if (!parent || !m_hWnd)
        return 0;
    header->hwndFrom = m_hWnd;
    header->idFrom = static_cast<UINT_PTR>(id_);
    return parent->SendMessage(WM_NOTIFY, static_cast<WPARAM>(id_), reinterpret_cast<LPARAM>(header));
}

void CWnd::ApplyCtlColor() {
    if (!widget_)
        return;
    // Only windows whose colours someone handles pay for the question.
    CWnd* parent = GetParent();
    // The parent is asked only for a control kind other than CTLCOLOR_DLG, and only when the
    // parent maps WM_CTLCOLOR.
    const bool parentAsks = parent && (bridge_ ? bridge_->ctlColorKind : CtlColorKind()) != CTLCOLOR_DLG &&
                            parent->GetMessageMap()->Find(MapEntryKind::Message, WM_CTLCOLOR, 0, 0);
    // The window asks itself when it reflects or handles WM_CTLCOLOR.
    const bool selfAsks = GetMessageMap()->Find(MapEntryKind::ReflectMessage, WM_CTLCOLOR, 0, 0) ||
                          GetMessageMap()->Find(MapEntryKind::Message, WM_CTLCOLOR, 0, 0);
    if (!parentAsks && !selfAsks)
        return;
    // The handler starts from the enabled colours: a disabled widget's palette answers with its grey
    // group, which written back below would leave the control grey once it is enabled again.
    CDC dc;
    // The context starts from the active palette's text and background colours.
    dc.SetTextColor(FromQColor(widget_->palette().color(QPalette::Active, QPalette::WindowText)));
    dc.SetBkColor(FromQColor(widget_->palette().color(QPalette::Active, QPalette::Window)));
    const UINT kind = bridge_ ? bridge_->ctlColorKind : CtlColorKind();
    CtlColorRequest request{&dc, this, kind};
    const LPARAM l = reinterpret_cast<LPARAM>(&request);
    // A control asks its parent (which offers the question back to the control first); a dialog or
    // plain window answers for its own background.
    LRESULT answer = 0;
    // The parent's OnWndMsg offers the request back to this control through request.control before
    // its own handler.
    if (kind != CTLCOLOR_DLG && parent)
        answer = parent->SendMessage(WM_CTLCOLOR, 0, l);
    else
        answer = SendMessage(WM_CTLCOLOR, 0, l);
    // A handler may have destroyed the window.
    if (!widget_)
        return;
    // The answer is read as a brush object; 0 means no brush.
    auto* brush = reinterpret_cast<CBrush*>(answer);
    QPalette palette = widget_->palette();
    // The handler's text colour goes to the active and inactive groups only, for window text, text
    // and button text.
    const QColor text = ToQColor(dc.GetTextColor());
    // A disabled control keeps the system's grey text whatever colour the handler chose, as the
    // platform draws it: the handler's colour goes to the enabled states only.
    for (auto group : {QPalette::Active, QPalette::Inactive})
        for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            palette.setColor(group, role, text);
    bool fill = false;
    // A brush with a colour paints the background roles and turns on autofill; BS_NULL counts as
    // no colour.
    if (brush && brush->IsCreated() && brush->Data().lbStyle != BS_NULL) {
        const QColor back = ToQColor(brush->Data().lbColor);
        // The brush paints a check box's or radio button's face, not the box it is ticked in.
        const bool indicator = qobject_cast<QCheckBox*>(widget_) || qobject_cast<QRadioButton*>(widget_);
        // A check box or radio button keeps its Base colour, the inside of its indicator.
        for (auto role : {QPalette::Window, QPalette::Base, QPalette::Button})
            if (!(indicator && role == QPalette::Base))
                palette.setColor(role, back);
        fill = true;
    } else if (dc.GetBkMode() == OPAQUE && brush) {
        const QColor back = ToQColor(dc.GetBkColor());
        palette.setColor(QPalette::Base, back);
    }
    // Setting an equal palette again would only schedule another paint.
    if (palette != widget_->palette())
        widget_->setPalette(palette);
    // Autofill follows the brush for child widgets only; a top-level window's autofill is left as
    // it is.
    if (fill != widget_->autoFillBackground() && !widget_->isWindow())
        widget_->setAutoFillBackground(fill);
}

HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) {
    // The default: let the control answer for itself (reflection), else default colours.
    return reinterpret_cast<HBRUSH>(Default());
}

// ---- Timers ----

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse, void*) {
    // Needs a window: without a bridge no timer starts and 0 is returned.
    if (!bridge_)
        return 0;
    // One QTimer per id; setting an id again restarts the same timer with the new interval.
    QTimer*& timer = bridge_->timers[id];
    if (!timer) {
        // A child of the bridge, so it is deleted with the widget.
        timer = new QTimer(bridge_);
        HWND handle = m_hWnd;
        // The handle is captured instead of the object, so a window gone by the time the timer
        // fires is skipped, and a subclassed one reaches its new object.
        QObject::connect(timer, &QTimer::timeout, bridge_, [handle, id] {
            if (CWnd* w = WndFromHandle(handle))
                w->FireTimer(id);
        });
    }
    // Repeats every elapse milliseconds until KillTimer.
    timer->start(static_cast<int>(elapse));
    return id;
}

// FALSE when the id has no timer.
BOOL CWnd::KillTimer(UINT_PTR id) {
    if (!bridge_)
        return FALSE;
    auto it = bridge_->timers.find(id);
    if (it == bridge_->timers.end())
        return FALSE;
    it->second->stop();
    // Deleted later, since KillTimer may run inside that timer's own timeout.
    it->second->deleteLater();
    bridge_->timers.erase(it);
    return TRUE;
}

bool CWnd::HasTimer(UINT_PTR id) const {
    return bridge_ && bridge_->timers.count(id) != 0;
}

// -1 when there is no window or no such timer.
int CWnd::TimerInterval(UINT_PTR id) const {
    if (!bridge_)
        return -1;
    auto it = bridge_->timers.find(id);
    return it == bridge_->timers.end() ? -1 : it->second->interval();
}

void CWnd::FireTimer(UINT_PTR id) {
    // The timer id goes in wParam.
    SendMessage(WM_TIMER, id);
}

// Fires only a timer that is running, and reports whether it did.
bool FireTimerForTest(CWnd* window, UINT_PTR id) {
    if (!window || !window->HasTimer(id))
        return false;
    window->FireTimer(id);
    return true;
}

// ---- Text ----

void CWnd::SetWindowText(const std::string& text) {
    // A class that filters text set by code sees it as WM_SETTEXT first.
    if (GetMessageMap()->Find(MapEntryKind::Message, WM_SETTEXT, 0, 0)) {
        // The text pointer is valid only while the message is being handled.
        SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
        return;
    }
    // Without a WM_SETTEXT handler the text is set at once.
    SetTextDirect(text);
}

void CWnd::SetTextDirect(const std::string& text) {
    // Controls whose text is not their window title install setText on the bridge; otherwise the
    // title holds the text.
    if (bridge_ && bridge_->setText)
        bridge_->setText(text);
    else if (widget_)
        widget_->setWindowTitle(QString::fromStdString(text));
}

// Mirrors SetTextDirect: the bridge's getText, else the title, else empty.
std::string CWnd::GetWindowText() const {
    if (bridge_ && bridge_->getText)
        return bridge_->getText();
    return widget_ ? widget_->windowTitle().toStdString() : std::string();
}

void CWnd::SetDlgItemText(int id, const std::string& text) {
    if (CWnd* item = GetDlgItem(id))
        item->SetWindowText(text);
}

std::string CWnd::GetDlgItemText(int id) const {
    CWnd* item = GetDlgItem(id);
    return item ? item->GetWindowText() : std::string();
}

void CWnd::SetDlgItemInt(int id, int value, bool isSigned) {
    // Unsigned formatting shows a negative value as its unsigned bit pattern: -1 becomes
    // "4294967295".
    SetDlgItemText(id, isSigned ? std::to_string(value) : std::to_string(static_cast<unsigned>(value)));
}

// Accepts optional spaces and tabs around the number, a leading '-' only when isSigned, and digits
// only (no '+'). " 42 " gives 42; "12a", "-" and "" fail with 0 and translated FALSE.
UINT CWnd::GetDlgItemInt(int id, BOOL* translated, bool isSigned) const {
    if (translated)
        *translated = FALSE;
    CWnd* item = GetDlgItem(id);
    if (!item)
        return 0;
    const std::string text = item->GetWindowText();
    std::size_t pos = 0;
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t'))
        ++pos;
    bool negative = false;
    if (isSigned && pos < text.size() && text[pos] == '-')
        negative = true, ++pos;
    const std::size_t start = pos;
    long long value = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        value = value * 10 + (text[pos] - '0');
        // Checked on every digit, so a long string fails before value can overflow: "4294967296"
        // fails here.
        if (value > 0xFFFFFFFFLL)
            return 0;
        ++pos;
    }
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t'))
        ++pos;
    // Fails when there are no digits, or when anything but trailing blanks follows them.
    if (pos == start || pos != text.size())
        return 0;
    if (negative)
        value = -value;
    // A signed value must fit in 32 bits: "3000000000" fails when signed, though it passes
    // unsigned.
    if (isSigned ? (value < INT32_MIN || value > INT32_MAX) : value > 0xFFFFFFFFLL)
        return 0;
    if (translated)
        *translated = TRUE;
    // A negative value comes back as its UINT bit pattern: "-5" gives 4294967291, which the caller
    // reads back as an int.
    return static_cast<UINT>(value);
}

void CWnd::CheckDlgButton(int id, UINT check) {
    // Sent through the item's message handling; an id without an item does nothing.
    SendDlgItemMessage(id, 0x00F1 /* BM_SETCHECK */, check);
}

UINT CWnd::IsDlgButtonChecked(int id) const {
    CWnd* item = GetDlgItem(id);
    // 0 when the id has no item.
    return item ? static_cast<UINT>(item->SendMessage(0x00F0 /* BM_GETCHECK */)) : 0;
}

// Every id in the inclusive range is set, unchecked except checkId; ids without an item are
// skipped.
void CWnd::CheckRadioButton(int firstId, int lastId, int checkId) {
    for (int id = firstId; id <= lastId; ++id)
        CheckDlgButton(id, id == checkId ? BST_CHECKED : BST_UNCHECKED);
}

// The first checked id in the range, or 0 when none is checked.
int CWnd::GetCheckedRadioButton(int firstId, int lastId) const {
    for (int id = firstId; id <= lastId; ++id)
        if (IsDlgButtonChecked(id) == BST_CHECKED)
            return id;
    return 0;
}

// ---- State ----

BOOL CWnd::EnableWindow(BOOL enable) {
    if (!widget_)
        return FALSE;
    // Returns whether the window was disabled before, not whether the call worked.
    const BOOL wasDisabled = !widget_->isEnabled();
    widget_->setEnabled(enable != FALSE);
    // Keeps WS_DISABLED in the stored style in step with the widget.
    style_ = enable ? (style_ & ~WS_DISABLED) : (style_ | WS_DISABLED);
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const {
    return widget_ && widget_->isEnabled();
}

BOOL CWnd::ShowWindow(int command) {
    if (!widget_)
        return FALSE;
    // isHidden reflects this widget's own show state, not whether its ancestors are visible.
    const BOOL wasVisible = !widget_->isHidden();
    if (command == SW_HIDE) {
        // WM_SHOWWINDOW goes out only on a real change; its handler may destroy the window, so
        // widget_ is checked again.
        if (wasVisible && MapHandles(this, WM_SHOWWINDOW))
            SendMessage(WM_SHOWWINDOW, FALSE, 0);
        if (widget_)
            widget_->hide();
        style_ &= ~WS_VISIBLE;
        return wasVisible;
    }
    if (!wasVisible && MapHandles(this, WM_SHOWWINDOW))
        SendMessage(WM_SHOWWINDOW, TRUE, 0);
    if (!widget_)
        return wasVisible;
    switch (command) {
    case SW_SHOWMAXIMIZED:
        widget_->showMaximized();
        break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
        widget_->showMinimized();
        break;
    case SW_RESTORE:
        widget_->showNormal();
        break;
    // SW_SHOW, SW_SHOWNORMAL and any other command show the widget as it is.
    default:
        widget_->show();
    }
    style_ |= WS_VISIBLE;
    return wasVisible;
}

BOOL CWnd::IsWindowVisible() const {
    return widget_ && widget_->isVisible();
}
bool CWnd::IsIconic() const {
    return widget_ && widget_->isMinimized();
}
bool CWnd::IsZoomed() const {
    return widget_ && widget_->isMaximized();
}

void CWnd::SetFont(CFont* font, BOOL redraw) {
    // The pointer is stored even for a font not yet created; the widget's font changes only for a
    // created one.
    font_ = font;
    if (widget_ && font && font->IsCreated()) {
        widget_->setFont(QFontFromLogFont(font->Data()));
        if (redraw)
            widget_->update();
    }
}

CSize CWnd::GetTextExtent(const std::string& text) const {
    const QFontMetrics metrics(widget_ ? widget_->font() : QFont());
    // Flags 0 measure every line: text with a line break measures the height of both lines.
    const QSize size = metrics.size(0, QString::fromStdString(text));
    return {size.width(), size.height()};
}

QFont QFontFromLogFont(const LOGFONT& lf) {
    QFont font(FamilyOfFace(lf.lfFaceName));
    // A negative height is the character height in pixels; a positive one is the cell height, of
    // which 4/5 is kept, so 20 gives 16, and 1 gives 0, raised to 1. A zero height keeps Qt's
    // default size.
    if (lf.lfHeight < 0)
        font.setPixelSize(-lf.lfHeight);
    else if (lf.lfHeight > 0)
        font.setPixelSize(std::max(1, lf.lfHeight * 4 / 5)); // a cell height holds the leading too
    // Weights 600 and up are bold, 300 and below light, and the rest normal: 700 is bold, 400
    // normal.
    font.setWeight(lf.lfWeight >= 600 ? QFont::Bold : lf.lfWeight <= 300 ? QFont::Light : QFont::Normal);
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    return font;
}

// ---- Painting ----

void CWnd::Invalidate(BOOL) {
    // The whole client area.
    InvalidateRect(nullptr);
}

void CWnd::InvalidateRect(const CRect* rect, BOOL) {
    // Counted even without a widget.
    ++invalidations_;
    if (!widget_)
        return;
    // A null rect means the whole widget.
    const QRect area = rect ? QRect(rect->left, rect->top, rect->Width(), rect->Height()) : widget_->rect();
    // Recorded so the next paint can tell the asked parts from the unasked ones.
    if (bridge_)
        bridge_->invalidated += area;
    widget_->update(area);
}

void CWnd::SetOpaquePaintArea(const CRect& area) {
    // Only top-level windows with a bridge take an opaque area.
    if (!widget_ || !bridge_ || !widget_->isWindow())
        return;
    // Normalised, so a rect given with its corners swapped still covers the same area.
    const QRect rect = QRect(area.left, area.top, area.Width(), area.Height()).normalized();
    if (rect == bridge_->opaqueArea)
        return;
    // What the old area covered and the new one does not may keep pixels of the old picture (a
    // paint under way took them for painted): it gets its background again.
    const QRegion uncovered = QRegion(bridge_->opaqueArea).subtracted(rect);
    // For example, going from 0,0–100,100 to 0,0–100,50 leaves the strip from y 50 to y 100
    // uncovered, and it is repainted below.
    bridge_->opaqueArea = rect;
    // A styled background is the style's to draw: Qt keeps laying it.
    widget_->setAttribute(Qt::WA_OpaquePaintEvent,
                          !rect.isEmpty() && !widget_->testAttribute(Qt::WA_StyledBackground));
    // The uncovered part is repainted with its background.
    if (!uncovered.isEmpty())
        widget_->update(uncovered);
}

// What Qt lays under a window of its own before its paint event, on the part of region outside the
// opaque area: the palette's window brush copied in, then the filled background when it has one.
void WndBridge::PaintBackgroundOutsideOpaqueArea(const QRegion& region) const {
    // Only the part of region outside the opaque area gets a background; the window paints the
    // rest itself.
    const QRegion rest = region.subtracted(opaqueArea);
    if (rest.isEmpty())
        return;
    QPainter painter(widget);
    const QBrush fill = widget->palette().brush(widget->backgroundRole());
    const bool filled = widget->autoFillBackground();
    // Source mode copies the window brush in, alpha included, instead of blending it over what was
    // there; a filled background with an opaque brush makes this step needless.
    if (!(filled && fill.isOpaque())) {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        for (const QRect& rect : rest)
            painter.fillRect(rect, widget->palette().brush(QPalette::Window));
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    // The filled background goes on top, as Qt would lay it.
    if (filled)
        for (const QRect& rect : rest)
            painter.fillRect(rect, fill);
}

void CWnd::UpdateWindow() {
    // Paints at once, and only while visible.
    if (widget_ && widget_->isVisible())
        widget_->repaint();
}

BOOL CWnd::RedrawWindow(const CRect* rect, void*, UINT flags) {
    if (!widget_)
        return FALSE;
    // Children get the same flags with a null rect, so each invalidates its whole area if asked.
    if (flags & RDW_INVALIDATE)
        InvalidateRect(rect);
    if (flags & RDW_ALLCHILDREN)
        for (CWnd* child : GetChildren())
            child->RedrawWindow(nullptr, nullptr, flags);
    // RDW_UPDATENOW paints at once, and only while visible.
    if ((flags & RDW_UPDATENOW) && widget_->isVisible())
        widget_->repaint();
    return TRUE;
}

void CWnd::OnPaint() {
    // Nothing of our own to draw: the widget paints itself.
    Default();
}

void CWnd::OnClose() {
    Default();
}

// ---- Geometry ----

void CWnd::GetClientRect(CRect* rect) const {
    if (!widget_) {
        *rect = CRect();
        return;
    }
    int width = widget_->width();
    int height = widget_->height();
    // The window's own visible scroll bars take room from the client: 300x200 with a 16-wide
    // vertical bar gives 284x200.
    if (scroll_) {
        if (scroll_->bars[SB_VERT] && scroll_->bars[SB_VERT]->isVisibleTo(widget_))
            width -= scroll_->bars[SB_VERT]->width();
        if (scroll_->bars[SB_HORZ] && scroll_->bars[SB_HORZ]->isVisibleTo(widget_))
            height -= scroll_->bars[SB_HORZ]->height();
    }
    *rect = CRect(0, 0, std::max(0, width), std::max(0, height));
}

void CWnd::GetWindowRect(CRect* rect) const {
    if (!widget_) {
        *rect = CRect();
        return;
    }
    // Screen coordinates. A top-level window includes its frame; a child gives its widget's area
    // at its global origin.
    if (widget_->isWindow()) {
        const QRect frame = widget_->frameGeometry();
        *rect = CRect(frame.left(), frame.top(), frame.left() + frame.width(), frame.top() + frame.height());
        return;
    }
    const QPoint origin = widget_->mapToGlobal(QPoint(0, 0));
    *rect = CRect(origin.x(), origin.y(), origin.x() + widget_->width(), origin.y() + widget_->height());
}

void CWnd::SetFrameSizeLimits(CSize minimum, CSize maximum) {
    if (!widget_ || !widget_->isWindow())
        return;
    // Kept as a property, so the limits are applied again on Show, Resize and Move, once the
    // window manager's frame is known.
    widget_->setProperty(kFrameSizeLimits,
                         QVariantList{QSize(minimum.cx, minimum.cy), QSize(maximum.cx, maximum.cy)});
    ApplyFrameSizeLimits(widget_);
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
    if (!widget_)
        return;
    if (widget_->isWindow()) {
        // For a top-level window, x and y place the frame, and width and height include it, so the
        // frame's thickness is taken off the client size.
        widget_->move(x, y);
        const QRect frame = widget_->frameGeometry();
        widget_->resize(std::max(0, width - (frame.width() - widget_->width())),
                        std::max(0, height - (frame.height() - widget_->height())));
    } else {
        // A child is placed in its parent's client coordinates.
        widget_->setGeometry(x, y, std::max(0, width), std::max(0, height));
    }
    if (repaint && widget_)
        widget_->update();
}

BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags) {
    if (!widget_)
        return FALSE;
    CRect current;
    GetWindowRect(&current);
    // For a child, the current rect is turned into parent client coordinates, which MoveWindow
    // takes, so SWP_NOMOVE keeps it in place.
    if (!widget_->isWindow()) {
        CPoint topLeft = current.TopLeft();
        if (CWnd* parent = GetParent())
            parent->ScreenToClient(&topLeft);
        current = CRect(topLeft, current.Size());
    }
    if (flags & SWP_NOMOVE)
        x = current.left, y = current.top;
    if (flags & SWP_NOSIZE)
        cx = current.Width(), cy = current.Height();
    // Moves when either moving or sizing is asked for.
    if (!(flags & (SWP_NOMOVE)) || !(flags & SWP_NOSIZE))
        MoveWindow(x, y, cx, cy, !(flags & SWP_NOREDRAW));
    // Only a null insertAfter raises the window; any other insertAfter leaves the stacking order
    // alone.
    if (!(flags & SWP_NOZORDER) && insertAfter == nullptr && widget_)
        widget_->raise();
    if (flags & SWP_SHOWWINDOW)
        ShowWindow(SW_SHOW);
    if (flags & SWP_HIDEWINDOW)
        ShowWindow(SW_HIDE);
    return TRUE;
}

// Without a widget the point is left unchanged.
void CWnd::ClientToScreen(CPoint* point) const {
    if (!widget_)
        return;
    const QPoint p = widget_->mapToGlobal(QPoint(point->x, point->y));
    *point = CPoint(p.x(), p.y());
}

// Each corner is converted on its own.
void CWnd::ClientToScreen(CRect* rect) const {
    CPoint a = rect->TopLeft(), b = rect->BottomRight();
    ClientToScreen(&a);
    ClientToScreen(&b);
    *rect = CRect(a.x, a.y, b.x, b.y);
}

void CWnd::ScreenToClient(CPoint* point) const {
    if (!widget_)
        return;
    const QPoint p = widget_->mapFromGlobal(QPoint(point->x, point->y));
    *point = CPoint(p.x(), p.y());
}

void CWnd::ScreenToClient(CRect* rect) const {
    CPoint a = rect->TopLeft(), b = rect->BottomRight();
    ScreenToClient(&a);
    ScreenToClient(&b);
    *rect = CRect(a.x, a.y, b.x, b.y);
}

void CWnd::CenterWindow(CWnd* alternateOwner) {
    if (!widget_)
        return;
    // Centred on the owner's window rect, or else on the screen's available area.
    CWnd* owner = alternateOwner ? alternateOwner : GetParent();
    CRect area;
    if (owner && owner->GetWidget())
        owner->GetWindowRect(&area);
    else if (QScreen* screen = widget_->screen()) {
        const QRect g = screen->availableGeometry();
        area = CRect(g.left(), g.top(), g.left() + g.width(), g.top() + g.height());
    }
    CRect mine;
    GetWindowRect(&mine);
    int x = area.left + (area.Width() - mine.Width()) / 2;
    int y = area.top + (area.Height() - mine.Height()) / 2;
    if (widget_->isWindow()) {
        // An owner smaller than the window (or partly off the screen) would centre it off the
        // screen's edge: keep a window on the screen wherever it fits.
        if (QScreen* screen = widget_->screen()) {
            const QRect g = screen->availableGeometry();
            // Clamped so the window stays on the screen: on a screen from 0 to 1920, an 800-wide
            // window centred at 1500 is moved to 1120.
            x = std::max(g.left(), std::min(x, g.left() + g.width() - mine.Width()));
            y = std::max(g.top(), std::min(y, g.top() + g.height() - mine.Height()));
        }
    } else {
        // MoveWindow takes a child's position in parent client coordinates.
        CPoint p(x, y);
        if (CWnd* parent = GetParent())
            parent->ScreenToClient(&p);
        x = p.x, y = p.y;
    }
    MoveWindow(x, y, mine.Width(), mine.Height());
}

// ---- The window's own scroll bars ----

QString ShownLine(QString text) {
    // Trailing line breaks are dropped and each inner "\r\n", "\n" or "\r" becomes one space:
    // "a\r\nb\n" gives "a b".
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text;
}

namespace {} // namespace

// Actions with no step or page meaning, such as a slider move, become SB_THUMBTRACK.
UINT ScrollCodeOfAction(int action) {
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
        return SB_LINEDOWN;
    case QAbstractSlider::SliderSingleStepSub:
        return SB_LINEUP;
    case QAbstractSlider::SliderPageStepAdd:
        return SB_PAGEDOWN;
    case QAbstractSlider::SliderPageStepSub:
        return SB_PAGEUP;
    case QAbstractSlider::SliderToMinimum:
        return SB_TOP;
    case QAbstractSlider::SliderToMaximum:
        return SB_BOTTOM;
    default:
        return SB_THUMBTRACK;
    }
}

int FindListItem(int count, int startAfter, const std::function<bool(int)>& matches) {
    if (count <= 0)
        return -1;
    // The search begins just after startAfter and wraps around: with count 5 and startAfter 3 it
    // tries 4, 0, 1, 2, 3. An out-of-range startAfter starts at 0.
    const int first = startAfter < 0 || startAfter >= count ? 0 : startAfter + 1;
    for (int n = 0; n < count; ++n) {
        const int i = (first + n) % count;
        if (matches(i))
            return i;
    }
    return -1;
}

int SortedListPosition(int count, const std::function<QString(int)>& textAt, const QString& text) {
    int index = 0;
    // Stops at the first item that sorts after text, ignoring case, so equal text goes after
    // existing items: inserting "banana" into "apple", "Banana", "cherry" gives 2.
    while (index < count && QString::compare(textAt(index), text, Qt::CaseInsensitive) <= 0)
        ++index;
    return index;
}

namespace {} // namespace

static QScrollBar* EnsureBar(CWnd* window, QWidget* widget, std::unique_ptr<CWnd::ScrollState>& state,
                             int bar);

void ForwardScrollActions(QScrollBar* bar, std::function<void(UINT code, int pos)> send) {
    // As on the platform, the bar does not move by itself: the owner's handler sets the position.
    QObject::connect(bar, &QAbstractSlider::actionTriggered, bar, [bar, send](int action) {
        // The target is read before the bar is set back, since actionTriggered comes before the
        // slider moves.
        const int target = bar->sliderPosition();
        const UINT code = ScrollCodeOfAction(action);
        // For steps and pages the bar is put back to its value; while dragging it follows the
        // thumb.
        if (code != SB_THUMBTRACK)
            bar->setSliderPosition(bar->value());
        send(code, target);
    });
    // On release the owner gets SB_THUMBPOSITION, then SB_ENDSCROLL if its handler did not delete
    // the bar.
    QObject::connect(bar, &QAbstractSlider::sliderReleased, bar, [bar, send] {
        const QPointer<QScrollBar> guard(bar);
        send(SB_THUMBPOSITION, bar->sliderPosition());
        if (guard)
            send(SB_ENDSCROLL, 0);
    });
}

BOOL CWnd::SetScrollInfo(int bar, SCROLLINFO* info, BOOL) {
    // Fails without a widget, without info, or for a bar other than horizontal or vertical.
    if (!widget_ || !info || (bar != SB_HORZ && bar != SB_VERT))
        return FALSE;
    QScrollBar* s = EnsureBar(this, widget_, scroll_, bar);
    // Blocked signals keep these changes from sending scroll messages back to the window.
    const QSignalBlocker block(s);
    if (info->fMask & SIF_PAGE)
        s->setPageStep(static_cast<int>(info->nPage));
    // Qt's maximum is the last thumb position: nMin 0 and nMax 99 with a page of 10 give the range
    // 0 to 90. The page is set first, so a page given in the same call counts.
    if (info->fMask & SIF_RANGE)
        s->setRange(info->nMin, std::max(info->nMin, info->nMax - std::max(0, s->pageStep() - 1)));
    if (info->fMask & SIF_POS)
        s->setValue(info->nPos);
    // Shown when there is room to scroll, or when SIF_DISABLENOSCROLL is asked for.
    s->setVisible(s->maximum() > s->minimum() || (info->fMask & SIF_DISABLENOSCROLL));
    return TRUE;
}

BOOL CWnd::GetScrollInfo(int bar, SCROLLINFO* info, UINT mask) const {
    if (!info || !scroll_ || (bar != SB_HORZ && bar != SB_VERT) || !scroll_->bars[bar])
        return FALSE;
    QScrollBar* s = scroll_->bars[bar];
    // fMask is set to mask, and every field is filled whatever it says.
    info->fMask = mask;
    info->nMin = s->minimum();
    info->nPage = static_cast<UINT>(s->pageStep());
    // Undoes SetScrollInfo's range: a maximum of 90 with a page of 10 gives back 99.
    info->nMax = s->maximum() + std::max(0, s->pageStep() - 1);
    info->nPos = s->value();
    info->nTrackPos = s->sliderPosition();
    return TRUE;
}

int CWnd::SetScrollPos(int bar, int pos, BOOL) {
    if (!widget_ || (bar != SB_HORZ && bar != SB_VERT))
        return 0;
    // Makes the bar, hidden, when it does not exist yet; Qt clamps pos into the range.
    QScrollBar* s = EnsureBar(this, widget_, scroll_, bar);
    const int old = s->value();
    const QSignalBlocker block(s);
    s->setValue(pos);
    // The previous position.
    return old;
}

int CWnd::GetScrollPos(int bar) const {
    if (!scroll_ || (bar != SB_HORZ && bar != SB_VERT) || !scroll_->bars[bar])
        return 0;
    return scroll_->bars[bar]->value();
}

void CWnd::SetScrollRange(int bar, int minPos, int maxPos, BOOL redraw) {
    SCROLLINFO info;
    // Only the range: the current page step still applies to it.
    info.fMask = SIF_RANGE;
    info.nMin = minPos;
    info.nMax = maxPos;
    SetScrollInfo(bar, &info, redraw);
}

void CWnd::GetScrollRange(int bar, int* minPos, int* maxPos) const {
    SCROLLINFO info;
    // Both come back 0 when there is no such bar.
    if (!GetScrollInfo(bar, &info)) {
        *minPos = *maxPos = 0;
        return;
    }
    *minPos = info.nMin;
    *maxPos = info.nMax;
}

void CWnd::ShowScrollBar(UINT bar, BOOL show) {
    if (!widget_)
        return;
    // SB_BOTH covers both bars; a bar not yet made is created to be shown or hidden.
    for (int b : {SB_HORZ, SB_VERT})
        if (static_cast<int>(bar) == b || bar == SB_BOTH)
            EnsureBar(this, widget_, scroll_, b)->setVisible(show != FALSE);
}

void CWnd::ScrollWindow(int dx, int dy, const CRect*, const CRect*) {
    if (!widget_)
        return;
    // Moves each child widget except the window's own bars; the rect arguments are not used.
    for (QObject* child : widget_->children())
        if (auto* w = qobject_cast<QWidget*>(child)) {
            if (scroll_ && (w == scroll_->bars[0] || w == scroll_->bars[1]))
                continue;
            w->move(w->x() + dx, w->y() + dy);
        }
    // The whole window is repainted.
    widget_->update();
}

static QScrollBar* EnsureBar(CWnd* window, QWidget* widget, std::unique_ptr<CWnd::ScrollState>& state,
                             int bar) {
    // The state and each bar are made on first use.
    if (!state)
        state = std::make_unique<CWnd::ScrollState>();
    QScrollBar*& s = state->bars[bar];
    if (s)
        return s;
    s = new QScrollBar(bar == SB_VERT ? Qt::Vertical : Qt::Horizontal, widget);
    s->setProperty("kelo_window_bar", true);
    // Page step 0 until SetScrollInfo gives a page.
    s->setPageStep(0);
    // The bar's actions reach the window as WM_VSCROLL or WM_HSCROLL with lParam 0, which marks
    // the window's own bar.
    const UINT message = bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
    HWND handle = window->m_hWnd;
    QScrollBar* self = s;
    // Keeps the bar along the edge: a vertical bar of hint width 16 on a 300x200 widget is placed
    // at (284,0,16,200), raised above the children.
    auto place = [self, widget, bar] {
        const int extent = bar == SB_VERT ? self->sizeHint().width() : self->sizeHint().height();
        if (bar == SB_VERT)
            self->setGeometry(widget->width() - extent, 0, extent, widget->height());
        else
            self->setGeometry(0, widget->height() - extent, widget->width(), extent);
        self->raise();
    };
    place();
    // A child of the bar, so the filter goes with the bar; it places the bar again on every resize
    // of the widget and passes the event on.
    struct Placer : QObject {
        std::function<void()> fn;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Resize)
                fn();
            return false;
        }
    };
    auto* placer = new Placer;
    placer->fn = place;
    placer->setParent(s);
    widget->installEventFilter(placer);
    // The handle is captured, so actions after the window is gone send nothing.
    ForwardScrollActions(s, [handle, message](UINT code, int pos) {
        if (CWnd* w = WndFromHandle(handle))
            w->SendMessage(message, MAKEWPARAM(code, static_cast<unsigned>(pos)), 0);
    });
    // Hidden until a range or ShowScrollBar shows it.
    s->setVisible(false);
    return s;
}

// ---- Focus and capture ----

CWnd* CWnd::SetFocus() {
    // The window around the previous focus widget, or null.
    CWnd* previous = GetFocus();
    if (widget_)
        widget_->setFocus(Qt::OtherFocusReason);
    return previous;
}

CWnd* CWnd::GetFocus() {
    // Null when the focus widget lies in no window.
    return WindowOfWidget(QApplication::focusWidget());
}

CWnd* CWnd::SetCapture() {
    CWnd* previous = GetCapture();
    // Grabs the mouse for this widget and returns the window that held it before.
    if (widget_)
        widget_->grabMouse();
    return previous;
}

CWnd* CWnd::GetCapture() {
    return WindowOfWidget(QWidget::mouseGrabber());
}

// Always TRUE. WM_CAPTURECHANGED goes only to a grabber widget that has its own window.
BOOL CWnd::ReleaseCapture() {
    QWidget* grabber = QWidget::mouseGrabber();
    if (!grabber)
        return TRUE;
    grabber->releaseMouse();
    if (CWnd* w = CWnd::FromWidget(grabber))
        w->SendMessage(WM_CAPTURECHANGED, 0);
    return TRUE;
}

CWnd* CWnd::SetActiveWindow() {
    CWnd* previous = GetActiveWindow();
    // Returns the window that was active before.
    if (widget_)
        widget_->activateWindow();
    return previous;
}

CWnd* CWnd::GetActiveWindow() {
    return WindowOfWidget(QApplication::activeWindow());
}

// ---- Destruction ----

void CWnd::DetachTree(std::vector<CWnd*>* detached, bool root) {
    // Children first, so detached lists descendants before their ancestors and the root last.
    for (CWnd* child : GetChildren())
        child->DetachTree(detached, false);
    if (bridge_) {
        // The timers are only stopped: they belong to the bridge, which Qt deletes with the
        // widget.
        for (auto& [id, timer] : bridge_->timers)
            timer->stop();
        // Cleared before WidgetGone, so the bridge's destructor later has no window to call back.
        bridge_->window = nullptr;
    }
    QWidget* widget = widget_;
    const bool owned = ownsWidget_;
    WidgetGone();
    // Child widgets go with the root's widget.
    if (widget && owned && root) {
        // Hidden and unparented at once, so it leaves the screen and the parent's children now;
        // deletion waits for the event loop.
        widget->hide();
        widget->setParent(nullptr);
        widget->deleteLater();
    }
    // The root too is in the list, after its descendants.
    detached->push_back(this);
}

BOOL CWnd::DestroyWindow() {
    // FALSE for an object without a window.
    if (!m_hWnd)
        return FALSE;
    // WM_DESTROY reaches the window first, then its children.
    std::weak_ptr<int> alive = life_;
    // The window's own WM_DESTROY comes first.
    SendMessage(WM_DESTROY);
    // A handler may have destroyed this object or its window: then the work is done.
    if (alive.expired() || !m_hWnd)
        return TRUE;
    // For each child, its descendants get WM_DESTROY before the child does.
    for (CWnd* child : GetChildren())
        child->SendMessageToDescendants(WM_DESTROY), child->SendMessage(WM_DESTROY);
    if (alive.expired() || !m_hWnd)
        return TRUE;
    // The program ends when its main window goes.
    if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == this) {
        // The main window's pointer is cleared and a quit is posted before the tree is detached.
        app->m_pMainWnd = nullptr;
        PostQuitMessage(0);
    }
    std::vector<CWnd*> detached;
    // Lives are taken right after detaching, before any PostNcDestroy, which may delete objects
    // later in the list.
    std::vector<std::weak_ptr<int>> lives;
    DetachTree(&detached, true);
    for (CWnd* w : detached)
        lives.push_back(w->life_);
    // Wrappers this window owned go with it; objects of the program get PostNcDestroy.
    std::vector<std::unique_ptr<CWnd>> owned = std::move(ownedChildren_);
    // Owned wrappers die with the moved vector when the function returns, and get no
    // PostNcDestroy.
    for (std::size_t i = 0; i < detached.size(); ++i) {
        // Skips objects that an earlier PostNcDestroy deleted.
        if (lives[i].expired())
            continue;
        CWnd* w = detached[i];
        const bool ownedHere =
            std::any_of(owned.begin(), owned.end(), [w](const auto& p) { return p.get() == w; });
        if (!ownedHere)
            w->PostNcDestroy();
    }
    return TRUE;
}

// ---- Free functions ----

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Only a known handle can be posted to; a window gone by delivery time drops the message.
    if (!hwnd || !LookupHandle(hwnd))
        return FALSE;
    MessageQueue* queue = g_queue.load();
    if (!queue)
        return FALSE;
    // Counted before posting, so the decrement in MessageQueue::event always follows its
    // increment.
    g_waitingMessages.fetch_add(1, std::memory_order_relaxed);
    auto* posted = new PostedMessage(hwnd, message, wParam, lParam);
    // Pairs with the AcquireFromEventQueue in MessageQueue::event.
    ReleaseToEventQueue();
    QCoreApplication::postEvent(queue, posted);
    return TRUE;
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* window = WndFromHandle(hwnd);
    // An unknown handle answers 0.
    return window ? window->SendMessage(message, wParam, lParam) : 0;
}

BOOL IsWindow(HWND hwnd) {
    // TRUE while the handle maps to a window.
    return hwnd && LookupHandle(hwnd) ? TRUE : FALSE;
}

bool DispatchMessagesBetweenTransfers() {
    // Off the user-interface thread, or without an application, this becomes a full dispatch,
    // which answers false when there is no application.
    if (!QCoreApplication::instance() || !IsUiThread())
        return DispatchPendingMessages();
    // A full pass of the event loop costs about a tenth of a short exchange; input, timers and
    // painting keep their pace at one pass every 10 ms, posted messages go through at once.
    constexpr auto kFullPassInterval = std::chrono::milliseconds(10);
    // Shared across calls; its zero start makes the first call a full pass. For calls at 0, 3, 7
    // and 12 ms the passes at 0 and 12 are full.
    static std::chrono::steady_clock::time_point lastFullPass{};
    const auto now = std::chrono::steady_clock::now();
    if (now - lastFullPass >= kFullPassInterval) {
        lastFullPass = now;
        return DispatchPendingMessages();
    }
    // Between full passes only the queue's posted messages go through, and only when some are
    // waiting; event type 0 delivers all of them.
    if (g_waitingMessages.load(std::memory_order_relaxed) > 0)
        if (MessageQueue* queue = g_queue.load())
            QCoreApplication::sendPostedEvents(queue, 0);
    // False once the application is closing.
    return !QCoreApplication::closingDown();
}

bool WaitForMessages(std::chrono::milliseconds limit) {
    if (!QCoreApplication::instance() || !IsUiThread()) {
        // Off the user-interface thread the whole limit is slept away.
        std::this_thread::sleep_for(limit);
        return QCoreApplication::instance() && !QCoreApplication::closingDown();
    }
    // The timer ends the wait when nothing else does.
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    // A negative limit waits 0 ms, so the timer ends the wait on the first pass.
    wake.start(std::max(limit, std::chrono::milliseconds::zero()));
    // Blocks until an event arrives or the timer fires, then handles what is pending.
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    return !QCoreApplication::closingDown();
}

void RunWhilePainting(const std::function<void()>& work) {
    // Without an application, or off the user-interface thread, the work runs inline.
    if (!QCoreApplication::instance() || !IsUiThread()) {
        work();
        return;
    }
    QEventLoop loop;
    std::exception_ptr failure;
    // The work runs on its own thread and must leave widgets alone; a SendMessage from it is
    // posted to the queue and handled by the loop below.
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            // The exception is kept and raised again on this thread after the join.
            failure = std::current_exception();
        }
        // By name, so Qt makes the call itself (no functor of this thread for the other to read).
        QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
    });
    // Input stays queued (not dropped) until the loop ends: a click cannot start a second probe.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // The loop ends only after the worker queued its quit, so the join waits at most for the
    // thread's exit.
    worker.join();
    if (failure)
        std::rethrow_exception(failure);
}

bool DispatchPendingMessages() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return false;
    // Posted events for all objects go first, then one pass over the event loop without waiting.
    QCoreApplication::sendPostedEvents();
    // Returns false once the application is closing.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return !QCoreApplication::closingDown();
}
