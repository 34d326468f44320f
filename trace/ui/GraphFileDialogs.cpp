/*
 * Wraps the common file dialogs, the trace file reader and writer and the folder browser into the
 * flows the graph windows use to open, save and autosave recordings. The Ask functions return a
 * path, or nothing when the user cancels. The read and write functions show a stop-icon message on
 * failure and return false. Save and Save As take the write itself as a callable, so the window
 * supplies its own writer while these functions choose the path and rename the caption. The
 * autosave helpers split an autosave name at its last slash into a sub-folder, which is scanned
 * for the list, and a file-name prefix, which filters it.
 */
#include "trace/ui/GraphFileDialogs.h"

#include "framework/core/MessageSeam.h"
#include "framework/core/ResourceModule.h"
#include "framework/ui/ComboBox.h"
#include "framework/ui/FileDialog.h"
#include "resources/ids/mainframe.h"
#include "resources/ids/trace.h"
#include "trace/GraphPlotRules.h"
#include "trace/GraphServices.h"

#include <algorithm>
#include <filesystem>
#include <vector>

std::optional<std::string> AskRecordingToOpen(CWnd* parent) {
    const std::string filter = LoadResString(IDS_TG_OPEN_FILTER);
    CFileDialog dialog(TRUE, "trd", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, filter.c_str(), parent);
    if (dialog.DoModal() != IDOK)
        return std::nullopt;
    return dialog.GetPathName();
}

std::optional<std::string> AskRecordingPathToSave(CWnd* parent) {
    const std::string filter = LoadResString(IDS_TG_SAVE_FILTER);
    CFileDialog dialog(FALSE, "trd", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter.c_str(), parent);
    if (dialog.DoModal() != IDOK)
        return std::nullopt;
    return dialog.GetPathName();
}

bool ReadRecordingOrTell(const std::string& path, TraceFileForm form, TraceRecording& recording,
                         TraceFileRead* outcome) {
    TraceFileRead read;
    // A path without the recording extension never reaches the reader, so read keeps its default
    // state.
    if (HasRecordingExtension(path))
        read = ReadTraceFile(path, form, recording);
    if (outcome)
        *outcome = read;
    // No message when the read succeeded, or when the caller asked for the outcome and the reader
    // marked the file as a trace recording; the caller reports that refusal itself.
    if (read.ok || (outcome && read.traceRecording))
        return read.ok;
    // The one wording for a file that is no valid data file; the caller keeps what it shows.
    ShowMessage(LoadResString(IDS_MEMORY_IMAGE_INVALID), "", MB_OK | MB_ICONSTOP);
    return false;
}

bool WriteRecordingOrTell(const std::string& path, const TraceRecording& recording, TraceFileForm form,
                          const TraceCsvTable& csv) {
    std::string error;
    if (SaveTraceFile(path, recording, form, csv, &error))
        return true;
    // The writer's reason text is appended to the resource message.
    ShowMessage(LoadResString(IDS_TG_SAVE_FAILED) + error, "", MB_OK | MB_ICONSTOP);
    return false;
}

bool SaveRecordingAs(CWnd& window, RecordingFile& file, const RecordingWriter& write) {
    const auto path = AskRecordingPathToSave(&window);
    // Both a cancelled dialog and a failed write return false before the caption changes.
    if (!path || !write(*path))
        return false;
    window.SetWindowText(file.Name(*path));
    return true;
}

bool SaveRecording(CWnd& window, RecordingFile& file, const RecordingWriter& write) {
    // A file that already has a target is written there directly, and the caption is left alone.
    if (const auto target = file.SaveTarget())
        return write(*target);
    return SaveRecordingAs(window, file, write);
}

std::string AutosaveListFolder(const std::string& folder, const std::string& autosaveName) {
    // Example: folder "C:/A" with name "run/a" gives "C:/A/run". Name "a" gives "C:/A". With
    // "x/y/z" only the last slash splits, giving "C:/A/x/y".
    const size_t slash = autosaveName.rfind('/');
    return slash == std::string::npos ? folder : folder + "/" + autosaveName.substr(0, slash);
}

std::optional<std::string> ChosenAutosavePath(CComboBox& list, const std::string& folder,
                                              const std::string& autosaveName) {
    const int entry = list.GetCurSel();
    if (entry < 0)
        return std::nullopt;
    // The entry text is a bare file name, so it is joined to the same sub-folder the list was
    // filled from.
    return AutosaveListFolder(folder, autosaveName) + "/" + list.GetLBText(entry);
}

void FillAutosaveList(CComboBox& list, const std::string& folder, const std::string& autosaveName) {
    const size_t slash = autosaveName.rfind('/');
    // The prefix is the part after the last slash: "run/a" gives "a".
    const std::string prefix = slash == std::string::npos ? autosaveName : autosaveName.substr(slash + 1);
    list.ResetContent();
    std::vector<std::string> names;
    std::error_code error;
    // With the error_code overload a missing or unreadable folder does not throw; the loop simply
    // sees no entries and the list stays empty.
    for (const auto& entry :
         std::filesystem::directory_iterator(AutosaveListFolder(folder, autosaveName), error)) {
        if (!entry.is_regular_file(error))
            continue;
        const std::string name = entry.path().filename().string();
        // The size must exceed 4 so the suffix comparison has a valid position. With prefix "a",
        // "a000_000.trd" is kept, while "b.trd" and ".trd" are not. An empty prefix accepts every
        // ".trd" file.
        if (name.size() > 4 && name.compare(0, prefix.size(), prefix) == 0 &&
            name.compare(name.size() - 4, 4, ".trd") == 0)
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
        list.AddString(name);
    // An empty list keeps no selection, so ChosenAutosavePath then returns nothing.
    if (!names.empty())
        list.SetCurSel(0);
}

bool ChooseAutosaveFolder(std::string& folder) {
    const auto chosen = ShowFolderDialog({LoadResString(IDS_TG_AUTOSAVE_FOLDER_TITLE), folder});
    if (!chosen)
        return false;
    folder = *chosen;
    // The window's own copy and the shared AutosaveFolder both take the choice.
    AutosaveFolder = *chosen;
    return true;
}
