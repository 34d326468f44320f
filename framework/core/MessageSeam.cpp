/*
 * Routes message boxes and file, colour and folder dialogs through presenter functions held in
 * file-level slots guarded by one mutex. Each Show call copies its presenter under the lock and
 * runs it outside, so a presenter may show further messages without deadlocking. ShowMessage keeps
 * a stack of open boxes for the length of each call. CloseMessages marks tagged entries closed and
 * runs the close callbacks that presenters register with OnOpenMessageClose. ScriptedMessages
 * installs recording presenters on construction and restores the previous ones on destruction, so
 * overlapping instances must be destroyed in reverse order.
 */
#include "framework/core/MessageSeam.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <utility>

namespace {
std::mutex seamMutex;
MessagePresenter currentPresenter;
FileDialogPresenter filePresenter;
ColorDialogPresenter colorPresenter;
FolderDialogPresenter folderPresenter;
std::string defaultCaption = "KeloServo";

// The boxes open now, innermost last (they nest: each runs the loop of the one under it).
struct OpenMessage {
    std::string tag;
    std::function<void()> close;
    // Set by CloseMessages, so each box is closed at most once. OpenMessageClosed reads it, which
    // reports a close even when no close callback was registered.
    bool closed = false;
};
// Held by shared_ptr, so CloseMessages can work on a copy outside the lock while ShowMessage
// erases its own entry.
std::vector<std::shared_ptr<OpenMessage>> openMessages;

// Picks the first button's answer from the type bits only. MB_YESNOCANCEL | MB_ICONQUESTION is
// 0x23, masked to 0x3, giving IDYES; MB_OK and MB_OKCANCEL give IDOK.
int FirstButton(unsigned type) {
    switch (type & MB_TYPEMASK) {
    case MB_ABORTRETRYIGNORE:
        return IDABORT;
    case MB_YESNOCANCEL:
    case MB_YESNO:
        return IDYES;
    case MB_RETRYCANCEL:
        return IDRETRY;
    default:
        return IDOK;
    }
}
template <typename Presenter> Presenter Swap(Presenter& slot, Presenter presenter) {
    std::lock_guard lock(seamMutex);
    return std::exchange(slot, std::move(presenter));
}

template <typename Presenter> Presenter Current(const Presenter& slot) {
    std::lock_guard lock(seamMutex);
    return slot;
}

// An empty queue yields a value-initialised answer: a FileDialogResult with ok false, or an empty
// optional. Both read as cancelled.
template <typename Answer> Answer TakeFront(std::deque<Answer>& queue) {
    if (queue.empty())
        return Answer{};
    Answer answer = std::move(queue.front());
    queue.pop_front();
    return answer;
}
} // namespace

MessagePresenter SetMessagePresenter(MessagePresenter presenter) {
    return Swap(currentPresenter, std::move(presenter));
}

void SetMessageCaption(const std::string& caption) {
    std::lock_guard lock(seamMutex);
    defaultCaption = caption;
}

int ShowMessage(const std::string& text, const std::string& caption, unsigned type) {
    return ShowMessage(text, caption, type, std::string());
}

int ShowMessage(const std::string& text, const std::string& caption, unsigned type, const std::string& tag) {
    MessagePresenter presenter;
    MessageRequest request{text, caption, type, tag};
    auto open = std::make_shared<OpenMessage>();
    open->tag = tag;
    {
        std::lock_guard lock(seamMutex);
        presenter = currentPresenter;
        if (request.caption.empty())
            request.caption = defaultCaption;
        // The entry is pushed before the presenter runs, so a box shown from inside it lands above
        // this one, and OnOpenMessageClose attaches to the innermost box.
        openMessages.push_back(open);
    }
    int answer = FirstButton(type);
    if (presenter)
        answer = presenter(request);
    else
        std::fprintf(stderr, "[%s] %s\n", request.caption.c_str(), request.text.c_str());
    std::lock_guard lock(seamMutex);
    std::erase(openMessages, open);
    return answer;
}

void CloseMessages(const std::function<bool(const std::string& tag)>& which) {
    std::vector<std::shared_ptr<OpenMessage>> open;
    {
        std::lock_guard lock(seamMutex);
        // The list is copied and the lock released before `which` and the close callbacks run,
        // since they may call back into this seam.
        open = openMessages;
    }
    for (const std::shared_ptr<OpenMessage>& message : open) {
        // Untagged boxes are never closed, and an already closed box is skipped so its callback
        // runs once.
        if (message->tag.empty() || message->closed || !which(message->tag))
            continue;
        message->closed = true;
        if (message->close)
            message->close();
    }
}

std::size_t OpenMessageCount() {
    std::lock_guard lock(seamMutex);
    return openMessages.size();
}

void OnOpenMessageClose(std::function<void()> close) {
    std::lock_guard lock(seamMutex);
    if (!openMessages.empty())
        openMessages.back()->close = std::move(close);
}

bool OpenMessageClosed() {
    std::lock_guard lock(seamMutex);
    return !openMessages.empty() && openMessages.back()->closed;
}

ScriptedMessages::ScriptedMessages() {
    previous_ = SetMessagePresenter([this](const MessageRequest& request) { return Respond(request); });
    previousFile_ = SetFileDialogPresenter([this](const FileDialogRequest& request) {
        fileRequests_.push_back(request);
        FileDialogResult result = TakeFront(fileAnswers_);
        // The default extension is applied only to answered dialogs; a cancel keeps its empty
        // path.
        if (result.ok)
            result.path = ApplyDefaultExtension(result.path, request.defaultExt);
        return result;
    });
    previousColor_ = SetColorDialogPresenter([this](const ColorDialogRequest& request) {
        colorRequests_.push_back(request);
        return TakeFront(colorAnswers_);
    });
    previousFolder_ = SetFolderDialogPresenter([this](const FolderDialogRequest& request) {
        folderRequests_.push_back(request);
        return TakeFront(folderAnswers_);
    });
}

ScriptedMessages::~ScriptedMessages() {
    SetMessagePresenter(std::move(previous_));
    SetFileDialogPresenter(std::move(previousFile_));
    SetColorDialogPresenter(std::move(previousColor_));
    SetFolderDialogPresenter(std::move(previousFolder_));
}

int ScriptedMessages::Respond(const MessageRequest& request) {
    shown_.push_back(request);
    if (showReal && realBox && showReal(request))
        return realBox(request);
    if (whileShown && !inWhileShown_) {
        inWhileShown_ = true;
        whileShown(request);
        inWhileShown_ = false;
        // When the hook closed this box through CloseMessages, the box is recorded in closed_ and
        // answered with its first button without consuming a queued answer.
        if (OpenMessageClosed()) {
            closed_.push_back(request);
            return FirstButton(request.type);
        }
    }
    if (answers_.empty())
        return FirstButton(request.type);
    int reply = answers_.front();
    answers_.erase(answers_.begin());
    return reply;
}

std::vector<FileFilter> ParseFileFilter(const std::string& filter) {
    std::vector<std::string> parts;
    std::size_t pos = 0;
    for (std::size_t bar; (bar = filter.find('|', pos)) != std::string::npos; pos = bar + 1)
        parts.push_back(filter.substr(pos, bar - pos));
    if (pos < filter.size())
        parts.push_back(filter.substr(pos));
    std::vector<FileFilter> filters;
    // Parts are read in label/pattern pairs. With "A|*.a;*.b||" they are "A", "*.a;*.b" and "",
    // giving one filter: the lone empty part has no partner, and no piece is added after the last
    // bar.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].empty() && parts[i + 1].empty())
            break; // the closing "||"
        FileFilter entry{parts[i], {}};
        std::size_t start = 0;
        const std::string& patterns = parts[i + 1];
        // Running until start passes the size lets the last pattern end at the text's end. Empty
        // pieces from doubled or trailing ';' are skipped, and a label with no pattern is dropped.
        for (std::size_t semi; start <= patterns.size(); start = semi + 1) {
            semi = patterns.find(';', start);
            if (semi == std::string::npos)
                semi = patterns.size();
            if (semi > start)
                entry.patterns.push_back(patterns.substr(start, semi - start));
        }
        if (!entry.patterns.empty())
            filters.push_back(std::move(entry));
    }
    return filters;
}

std::string ApplyDefaultExtension(const std::string& path, const std::string& defaultExt) {
    std::string ext = defaultExt;
    while (!ext.empty() && ext.front() == '.')
        ext.erase(ext.begin());
    std::size_t slash = path.rfind('/');
    std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    // Only the part after the last '/' counts: ("/a.b/song", ".trd") gives "/a.b/song.trd". The
    // path is left as is when the name already holds any dot, when the path ends in '/', or when
    // the extension is empty after its leading dots are stripped.
    if (ext.empty() || nameStart >= path.size() || path.find('.', nameStart) != std::string::npos)
        return path;
    return path + "." + ext;
}

FileDialogPresenter SetFileDialogPresenter(FileDialogPresenter presenter) {
    return Swap(filePresenter, std::move(presenter));
}

FileDialogResult ShowFileDialog(const FileDialogRequest& request) {
    FileDialogPresenter presenter = Current(filePresenter);
    return presenter ? presenter(request) : FileDialogResult{};
}

ColorDialogPresenter SetColorDialogPresenter(ColorDialogPresenter presenter) {
    return Swap(colorPresenter, std::move(presenter));
}

std::optional<COLORREF> ShowColorDialog(const ColorDialogRequest& request) {
    ColorDialogPresenter presenter = Current(colorPresenter);
    return presenter ? presenter(request) : std::nullopt;
}

FolderDialogPresenter SetFolderDialogPresenter(FolderDialogPresenter presenter) {
    return Swap(folderPresenter, std::move(presenter));
}

std::optional<std::string> ShowFolderDialog(const FolderDialogRequest& request) {
    FolderDialogPresenter presenter = Current(folderPresenter);
    return presenter ? presenter(request) : std::nullopt;
}
