/*
 * Joins the parameter document to the framework and to the program. The document is its own
 * DocumentHost, and each host question (link state, register reads, catalogue context, series
 * change) goes to its own view, else to the application's active view, else to the program-wide
 * words. New and open set EditorResetRequest after the base work succeeds. Saves take their path
 * from the main frame's stored path and use its save dialog when there is none.
 */
#include "shell/ui/KeloServoDocument.h"

#include "framework/core/Paths.h"
#include "link/LinkState.h"
#include "link/handoff/HandoffFile.h"
#include "shell/ShellGlobals.h"
#include "shell/ui/KeloServoApp.h"
#include "shell/ui/KeloServoView.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/ShellLinkState.h"

CKeloServoDocument::CKeloServoDocument() {
    SetHost(this);
}

CKeloServoView* CKeloServoDocument::View() const {
    // Only the first view counts; null when there are no views or the first is not a
    // CKeloServoView.
    return GetViews().empty() ? nullptr : dynamic_cast<CKeloServoView*>(GetViews().front());
}

CKeloServoView* CKeloServoDocument::HostView() const {
    if (CKeloServoView* view = View())
        return view;
    // A file is read before its window is made: meanwhile the window the user works in answers (its
    // link is the program's, and it is the one a document of another series unlinks).
    CKeloServoApp* app = KeloServoApp();
    return app ? app->ActiveView() : nullptr;
}

bool CKeloServoDocument::IsConnected() const {
    return ConnectedFlag != 0;
}

bool CKeloServoDocument::ReadRegister(int address, int& value) {
    CKeloServoView* view = HostView();
    // False when no view exists at all; otherwise the view's own result.
    return view && view->ReadRegister(address, value);
}

void CKeloServoDocument::FillContext(CatalogueContext& context) const {
    if (CKeloServoView* view = HostView()) {
        view->FillContext(context);
        return;
    }
    // The document a start-up opens before any window: the program-wide words still count.
    DocumentHost::FillContext(context);
    // Set after the base fill, so these three words come from the program's globals.
    context.driveIdWord = DriveIdWord;
    context.brandMode = BrandMode;
    context.debugMode = DebugModeFlag != 0;
}

void CKeloServoDocument::OnSeriesChanged(int seriesCode) {
    // With no view anywhere, only the main frame's title follows the series.
    if (CKeloServoView* view = HostView())
        view->OnSeriesChanged(seriesCode);
    else if (CKeloServoApp* app = KeloServoApp())
        app->ShowSeriesTitle(seriesCode);
}

bool CKeloServoDocument::DocumentGiven() const {
    CKeloServoApp* app = KeloServoApp();
    return app && app->DocumentGivenFlag;
}

bool CKeloServoDocument::StartNewInstance() {
    return StartProgram(ProgramFolder() + "/KeloServo") > 0;
}

bool CKeloServoDocument::OnNewDocument() {
    if (!CDocument::OnNewDocument())
        return false;
    // Set once the framework part succeeds and before the parameter document's own step runs, so
    // it stays set even when that step returns false.
    EditorResetRequest = true;
    return CKeloServoDoc::OnNewDocument();
}

bool CKeloServoDocument::OnOpenDocument(const std::string& path) {
    // A refused file leaves the document, and the marks made in it, as they were.
    if (!CKeloServoDoc::OnOpenDocument(path))
        return false;
    EditorResetRequest = true;
    return true;
}

bool CKeloServoDocument::OnSaveDocument(const std::string& path) {
    return CKeloServoDoc::OnSaveDocument(path);
}

void CKeloServoDocument::Serialize(CArchive& archive) {
    CKeloServoDoc::Serialize(archive);
}

void CKeloServoDocument::SetModifiedFlag(bool modified) {
    // Both bases keep a modified flag; IsModified reads the parameter document's, so both are set
    // to keep them in step.
    CDocument::SetModifiedFlag(modified);
    CKeloServoDoc::SetModifiedFlag(modified);
}

bool CKeloServoDocument::SaveModified() {
    CMainFrame* frame = KeloServoApp() ? KeloServoApp()->MainFrame() : nullptr;
    const std::string stored = frame ? frame->StoredPath() : std::string();
    // The prompt runs only if the base asks for a path; an empty string means no frame or a
    // cancelled dialog.
    return CKeloServoDoc::SaveModified(stored, [frame]() -> std::string {
        if (!frame || !frame->PromptSavePath())
            return {};
        return frame->StoredPath();
    });
}

bool CKeloServoDocument::DoSave(const std::string& path, bool replace) {
    CMainFrame* frame = KeloServoApp() ? KeloServoApp()->MainFrame() : nullptr;
    std::string target = path;
    // An empty path (Save As, or no file yet) prompts; the choice is read back from the frame's
    // stored path.
    if (target.empty()) {
        if (!frame || !frame->PromptSavePath())
            return false;
        target = frame->StoredPath();
    }
    if (!OnSaveDocument(target))
        return false;
    // With replace false the file is written but the name, recent list and title stay as they
    // were.
    if (replace) {
        SetPathName(target, false);
        if (KeloServoApp())
            KeloServoApp()->AddToRecentFileList(target);
        if (frame) {
            frame->SetStoredPath(target);
            // Only a child frame is retitled, never the main frame itself.
            if (CFrameWnd* child = frame->GetActiveFrame(); child && child != frame)
                child->SetWindowText(frame->GetCurrentFileName());
        }
    }
    return true;
}

bool CKeloServoDocument::DoFileSave() {
    CMainFrame* frame = KeloServoApp() ? KeloServoApp()->MainFrame() : nullptr;
    return DoSave(frame ? frame->StoredPath() : std::string());
}
