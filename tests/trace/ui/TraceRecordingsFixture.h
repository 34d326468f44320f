#pragma once
// The trace window with what the recordings tests share: what the window shows of a recording, Trace
// Setting opened from its button, a Monitor run, and the files they read.
#include "tests/trace/ui/TraceWindowFixture.h"

#include "framework/core/ChannelColours.h"
#include "resources/ids/trace.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/TextFiles.h"
#include "trace/ui/TraceSetupDlg.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

namespace tracerec {

using testfiles::CsvRows;
using testfiles::FileText;

// Enter in the dialog's focused field, as the keyboard gives it.
inline void PressEnter(CDialog& dialog, int id) {
    QWidget* field = dialog.GetDlgItem(id)->GetWidget();
    field->setFocus(Qt::OtherFocusReason);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(field, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(field, &release);
}

// The entry of a source combo that carries the code.
inline int EntryOf(CTraceSetupDlg& dialog, int code) {
    const auto& codes = dialog.SourceCodes();
    return static_cast<int>(std::find(codes.begin(), codes.end(), code) - codes.begin());
}

} // namespace tracerec

class TraceRecordings : public TraceWindowFixture {
protected:
    // What the window shows of a recording: its caption, the trigger texts, the lists' choices, the
    // readouts, Save's state and the curves' samples.
    std::vector<std::string> Shown() {
        std::vector<std::string> shown{window->GetWindowText()};
        for (int id :
             {IDC_TG_UNIT_NONE, IDC_TG_UNIT_TEXT, IDC_TG_UNIT_LEFT, IDC_TG_UNIT_RIGHT, IDC_TG_READOUT_A,
              IDC_TG_READOUT_B, IDC_TG_READOUT_BA, IDC_TG_READOUT_C, IDC_TG_READOUT_D, IDC_TG_READOUT_DC})
            shown.push_back(ui::Text(*window, id));
        shown.push_back(ui::SelectedText(*window, IDC_TG_TIME_BASE));
        for (int id : TraceScaleCombos)
            shown.push_back(ui::SelectedText(*window, id));
        shown.push_back(ui::Enabled(*window, IDC_TG_SAVE) ? "save" : "no save");
        for (int ch = 0; ch < 8; ++ch) {
            const std::vector<int32_t> samples = window->Display(ch).ToVector();
            shown.push_back(std::to_string(std::accumulate(samples.begin(), samples.end(), int64_t{0})));
        }
        return shown;
    }
    // The set-up as Trace Setting confirms it: the drive's input and output functions (read as it
    // opens) and each channel's colour that of its colour index.
    void TakeDrivesFunctions() {
        ASSERT_NE(view.services.ReadDioContactBlock(), 0);
        TraceSettings& t = view.settings;
        t.dioCodes = doc->DioContactFunctions();
        for (size_t ch = 0; ch < 8; ++ch)
            t.colors[ch] = ChannelColor(static_cast<unsigned>(t.colorIndices[ch]));
    }
    // Trace Setting opened from its button; `user` acts in it.
    void RunSetup(const std::function<void(CTraceSetupDlg&)>& user) {
        ui::ModalScript script(
            {{IDD_TRACE_SETUP, [&](CDialog& d) { user(static_cast<CTraceSetupDlg&>(d)); }}});
        ui::Press(*window, IDC_TG_SETTING);
        ASSERT_EQ(script.Opened(), std::vector<UINT>{IDD_TRACE_SETUP});
    }
    // START of a Monitor run of eight channels, until the drive answered `blocks` block reads; STOP.
    void MonitorRun(int blocks) {
        ui::Press(*window, IDC_TG_START);
        ASSERT_TRUE(window->Running());
        drive->ClearLog();
        Fire(TraceStartTimer);
        ASSERT_TRUE(FireUntil(TraceMonitorTimer, [&] {
            const auto log = drive->Log();
            return std::count_if(log.begin(), log.end(), [](const SimLogEntry& e) {
                       return e.kind == SimRequestKind::MakerBlockRead;
                   }) >= blocks;
        })) << "the run read no samples";
        PressStopAndWait();
    }
};
