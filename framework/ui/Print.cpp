/*
 * Routes print dialogs and previews through a replaceable presenter, keeps one high-resolution
 * printer for the whole program, and drives page-by-page printing through caller hooks. The
 * presenter and the printer-list source sit behind one mutex and are copied out before use, so
 * their callbacks never run under the lock. Without InstallQtPrintPresenter, DoModal answers
 * IDCANCEL and previews do nothing. PrintPages reads its page range from CPrintInfo, whose
 * CPrintDialog the print dialog fills in.
 */
#include "framework/ui/Print.h"

#include "framework/core/MessageSeam.h"
#include "framework/ui/DC.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>

namespace {
// Guards both currentPresenter and printerListSource.
std::mutex presenterMutex;
PrintPresenter currentPresenter;

// Returns a copy so the presenter's callbacks run after the lock is released; a callback that
// called SetPrintPresenter while the lock was held would deadlock on this non-recursive mutex.
PrintPresenter Current() {
    std::lock_guard lock(presenterMutex);
    return currentPresenter;
}

PrinterListSource printerListSource;

// Set by the printer set-up's OK: from then on the program's printer is one the user chose.
std::atomic<bool> printerChosenInSetup{false};

// Puts the default printer first, then the others, skipping the default's name so it is not listed
// twice. With no default printer, every available printer is listed in platform order.
std::vector<std::string> PlatformPrinters() {
    std::vector<std::string> names;
    const QPrinterInfo defaultPrinter = QPrinterInfo::defaultPrinter();
    if (!defaultPrinter.isNull())
        names.push_back(defaultPrinter.printerName().toStdString());
    for (const QPrinterInfo& printer : QPrinterInfo::availablePrinters())
        if (printer.printerName() != defaultPrinter.printerName() || defaultPrinter.isNull())
            names.push_back(printer.printerName().toStdString());
    return names;
}
} // namespace

std::vector<std::string> AvailablePrinters() {
    PrinterListSource source;
    {
        std::lock_guard lock(presenterMutex);
        source = printerListSource;
    }
    // An installed source replaces the platform list completely, even when it returns an empty
    // list.
    return source ? source() : PlatformPrinters();
}

bool PrinterDefaultsAvailable() {
    if (!AvailablePrinters().empty())
        return true;
    // The set-up offers printing to a PDF file where the platform has no printer; once the user chose
    // it there, it is the printer the jobs go to.
    if (!printerChosenInSetup)
        return false;
    // A setup that ended on a system printer's native output does not count here; only PDF output
    // with a file name does.
    const QPrinter& printer = AfxGetPrinter();
    return printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
}

PrinterListSource SetPrinterListSource(PrinterListSource source) {
    std::lock_guard lock(presenterMutex);
    return std::exchange(printerListSource, std::move(source));
}

CPrintInfo::CPrintInfo() : m_pPD(std::make_unique<CPrintDialog>(false)) {}
CPrintInfo::~CPrintInfo() = default;

void CPrintInfo::SetMinPage(UINT page) {
    m_pPD->m_nMinPage = page;
}
void CPrintInfo::SetMaxPage(UINT page) {
    m_pPD->m_nMaxPage = page;
}
UINT CPrintInfo::GetMinPage() const {
    return m_pPD->m_nMinPage;
}
UINT CPrintInfo::GetMaxPage() const {
    return m_pPD->m_nMaxPage;
}

UINT CPrintInfo::GetFromPage() const {
    // With a range chosen, the start is raised to the minimum: min 1 and from 0 give 1. Without a
    // range, printing starts at the minimum.
    return m_pPD->m_bPrintRange ? std::max(m_pPD->m_nFromPage, m_pPD->m_nMinPage) : m_pPD->m_nMinPage;
}

UINT CPrintInfo::GetToPage() const {
    // Likewise, the end is lowered to the maximum: max 5 and to 9 give 5.
    return m_pPD->m_bPrintRange ? std::min(m_pPD->m_nToPage, m_pPD->m_nMaxPage) : m_pPD->m_nMaxPage;
}

CPrintDialog::CPrintDialog(bool printSetupOnly) : m_bPrintSetupOnly(printSetupOnly) {}

int CPrintDialog::DoModal() {
    const PrintPresenter presenter = Current();
    if (!presenter.dialog)
        return IDCANCEL;
    const int result = presenter.dialog(*this, GetPrinter());
    // Only an accepted setup-only dialog marks the printer as chosen; an accepted print dialog
    // does not.
    if (m_bPrintSetupOnly && result == IDOK)
        printerChosenInSetup = true;
    return result;
}

QPrinter& CPrintDialog::GetPrinter() {
    return AfxGetPrinter();
}

QPrinter& AfxGetPrinter() {
    // Created on first use and shared, so setup choices carry over to later jobs and previews.
    static QPrinter printer(QPrinter::HighResolution);
    return printer;
}

PrintPresenter SetPrintPresenter(PrintPresenter presenter) {
    std::lock_guard lock(presenterMutex);
    return std::exchange(currentPresenter, std::move(presenter));
}

void ShowPrintPreview(QPrinter& printer, const std::function<void(QPrinter*)>& render) {
    const PrintPresenter presenter = Current();
    if (presenter.preview)
        presenter.preview(printer, render);
}

namespace {

// The printer set-up: the print dialog without the job's own choices (pages, copies), whose OK keeps
// the printer, its output and its paper for the jobs to come. Qt's page set-up dialog only works
// with a system printer, so it would leave a machine without one no set-up at all.
int PresentPrintSetup(QPrinter& printer) {
    QPrintDialog setup(&printer);
    setup.setWindowTitle(QStringLiteral("Print Setup"));
    setup.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    // Relabels the accept button; if Qt's dialog has no button box, its own label stays.
    if (auto* buttons = setup.findChild<QDialogButtonBox*>())
        for (QAbstractButton* button : buttons->buttons())
            if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
                button->setText(QStringLiteral("OK"));
    return setup.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

int PresentPrint(CPrintDialog& dialog, QPrinter& printer) {
    QPrintDialog print(&printer);
    // A maximum of kUnknownPageCount leaves Qt's default page range in place.
    if (dialog.m_nMaxPage != kUnknownPageCount)
        print.setMinMax(static_cast<int>(dialog.m_nMinPage), static_cast<int>(dialog.m_nMaxPage));
    if (print.exec() != QDialog::Accepted)
        return IDCANCEL;
    // Without a page range, from and to stay as they were, and GetFromPage/GetToPage fall back to
    // the minimum and maximum.
    dialog.m_bPrintRange = print.printRange() == QAbstractPrintDialog::PageRange;
    if (dialog.m_bPrintRange) {
        dialog.m_nFromPage = static_cast<UINT>(print.fromPage());
        dialog.m_nToPage = static_cast<UINT>(print.toPage());
    }
    return IDOK;
}

} // namespace

void InstallQtPrintPresenter() {
    PrintPresenter presenter;
    presenter.dialog = [](CPrintDialog& dialog, QPrinter& printer) {
        return dialog.m_bPrintSetupOnly ? PresentPrintSetup(printer) : PresentPrint(dialog, printer);
    };
    presenter.preview = [](QPrinter& printer, const std::function<void(QPrinter*)>& render) {
        QPrintPreviewDialog preview(&printer);
        QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                         [&render](QPrinter* target) { render(target); });
        preview.exec();
    };
    SetPrintPresenter(std::move(presenter));
}

int PrintPages(QPrinter& printer, CPrintInfo& info, const PrintHooks& hooks) {
    CDC dc;
    // -1 tells a failed attach apart from a job that printed zero pages.
    if (!dc.Attach(&printer))
        return -1;
    dc.SetPrinting(true);
    if (hooks.beginPrinting)
        hooks.beginPrinting(&dc, &info);
    // A job of unknown length still ends: no printed document has this many pages.
    constexpr UINT kPageLimit = 10000;
    const UINT from = std::max(1u, info.GetFromPage());
    // For example, from 3 with an unknown length ends at page 10002 at the latest.
    const UINT to = std::min(info.GetToPage(), from + kPageLimit - 1);
    int printed = 0;
    for (UINT page = from; page <= to; ++page) {
        info.m_nCurPage = page;
        // Reset for each page so prepareDC can end the job by clearing the flag before anything is
        // drawn on that page.
        info.m_bContinuePrinting = true;
        if (hooks.prepareDC)
            hooks.prepareDC(&dc, &info);
        if (!info.m_bContinuePrinting)
            break;
        // A new page is started only between pages. A failure ends the loop, but endPrinting still
        // runs.
        if (printed > 0 && !printer.newPage())
            break;
        // Converted after prepareDC has set the mapping, so m_rectDraw is in the units print draws
        // in.
        CPoint corners[2] = {CPoint(0, 0), CPoint(dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES))};
        dc.DPtoLP(corners, 2);
        info.m_rectDraw = CRect(corners[0].x, corners[0].y, corners[1].x, corners[1].y);
        // Keeps print's changes to the DC from carrying into the next page's prepareDC.
        const int saved = dc.SaveDC();
        if (hooks.print)
            hooks.print(&dc, &info);
        dc.RestoreDC(saved);
        ++printed;
    }
    if (hooks.endPrinting)
        hooks.endPrinting(&dc, &info);
    dc.Detach();
    return printed;
}

// A separate A4 PDF printer, independent of the shared one returned by AfxGetPrinter.
std::unique_ptr<QPrinter> MakePdfPrinter(const std::string& path) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(QString::fromStdString(path));
    printer->setPageSize(QPageSize(QPageSize::A4));
    return printer;
}
