#pragma once
// CHomeDlg: the homing page of the position control window. It writes the homing mode and speeds
// (Pn355, Pn318, Pn319) with the homing configuration digit of Pn317, switches the PC servo-on
// command and toggles the virtual SHOME, ORG, POT and NOT inputs that the system page assigned.
#include "framework/ui/Dialog.h"
#include "framework/ui/MFCButton.h"
#include "tools/ui/PositionPageSupport.h"

#include <array>
#include <string>

class IPositionToolsLink;

class CHomeDlg : public CDialogEx {
public:
    // The name the user reads of the servo-on this page switches (register 0x170E).
    static constexpr const char* StopMotion = "homing";
    explicit CHomeDlg(IPositionToolsLink& link);
    const MessageMap* GetMessageMap() const override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;

    void RefreshInputs();
    InputWordResult WriteVirtualInputs();

    enum Button : int { ButtonServo, ButtonShome, ButtonOrg, ButtonPot, ButtonNot, ButtonCount };
    std::array<bool, ButtonCount> m_state{};
    // The servo state could not be read: shown as unknown, not as off.
    bool servoUnknown_ = false;
    std::array<CMFCButton, ButtonCount> m_buttons;
    std::string m_mode = "1";
    std::string m_highSpeed = "0";
    std::string m_lowSpeed = "0";
    std::string m_highRange, m_lowRange;

protected:
    void OnWrite();
    void OnServoOn();
    void OnToggleInput(UINT id);
    // WM_MOTIONS_TAKEN_BACK: the homing servo and SHOME, taken back by a round, show OFF.
    LRESULT OnMotionsTakenBack(WPARAM, LPARAM names);
    void OnOK() override {}
    void OnCancel() override {}

private:
    void Paint();
    IPositionToolsLink& link_;
};
