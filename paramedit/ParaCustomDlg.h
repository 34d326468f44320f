#pragma once
// CParaCustomDlg: the modeless "Edit Custom Parameter" window, in which the user reads and writes up
// to ten drive registers by address: Read (or, with Keep reading, a start/stop toggle of a one-second
// timer that reads the ten registers again on every tick), Write, the DEX/HEX display of the values,
// and Open/Save of an address list file (.adr). The view creates it with new and Create; the window
// deletes itself when it is destroyed and tells the view through onClosed first.
#include "controls/DtextListCtrl.h"
#include "framework/ui/Dialog.h"
#include "link/services/MonitorReaders.h"
#include "paramedit/AddressListFile.h"

#include <array>
#include <functional>
#include <string>

class CRegisterServices;

class CParaCustomDlg : public CDialog {
public:
    // hasDocument: whether the active view has a document (without one Read and Write do nothing);
    // onClosed: the view clears its pointer to the window.
    CParaCustomDlg(CRegisterServices& services, std::function<bool()> hasDocument,
                   std::function<void()> onClosed);
    const MessageMap* GetMessageMap() const override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;

    // While keep-reading runs the view's monitor cycle reads the rows on its reader during an
    // acquisition (the window's own tick keeps off the line then). The step is made on this thread
    // and takes the addresses the list holds now; its read talks only to the drive; its show stores
    // and shows the values in this window when it is still open (a row not read keeps its value).
    bool KeepsReading() const { return m_keepReadingState != 0; }
    CycleStep ReadStep();

    static constexpr UINT_PTR KeepReadingTimer = 1;
    static constexpr UINT KeepReadingPeriodMs = 1000;

    std::array<int, AddressRowCount> m_readAddress{};
    std::array<int, AddressRowCount> m_value{};
    int m_keepReadingState = 0; // 1 while the timer runs
    CDtextListCtrl m_list{"custom addresses"};
    int m_numberBase = 0; // 0 DEX, 1 HEX
    int m_keepReading = 0;

protected:
    void OnRead();
    void OnWrite();
    void OnOpen();
    void OnSave();
    void OnNumberBase(UINT id);
    void OnTimer(UINT_PTR id);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnCancel() override;
    void PostNcDestroy() override;

private:
    // Copies the list's row values (the typed addresses) into the read addresses.
    void TakeAddresses();
    void ReadRegisters();
    void ShowValues();
    void StoreValues(const std::array<std::optional<int>, AddressRowCount>& values);
    // Takes the controls and the addresses, reads the registers (when linked) and shows the values;
    // false without a document.
    bool ReadAndShow();
    // The Value cells as numbers; false after telling the user which cell is not one.
    bool ParseValues();
    bool Hex() const { return m_numberBase == 1; }
    // The Value column's editor follows the number base.
    void ShowNumberBase();

    CRegisterServices& services_;
    std::function<bool()> hasDocument_;
    std::function<void()> onClosed_;
};
