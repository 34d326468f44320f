/*
 * Decides from one ViewCommandState whether a view command is enabled, keeping no state of its
 * own. ViewCommandEnabled answers connect and disconnect from the link indicator. For any other
 * command it takes the first kRules entry with the command's id, checks that rule's needs bits
 * against the state, then compares the open windows, packed by OpenMask into one bit per
 * ToolWindow, with the rule's closed mask. kOpeners separately maps a command to the window it
 * opens, for ToolWindowOfCommand.
 */
#include "shell/CommandRules.h"

#include "catalogue/ParamAttributes.h"
#include "catalogue/ParamCode.h"
#include "resources/ids/shell.h"

#include <initializer_list>

namespace {

using Mask = unsigned;

constexpr Mask Bit(ToolWindow w) {
    // A window's bit is 1 shifted by its enum value; ToolTrace (15) gives 0x8000. Every window
    // must keep a bit below 32 in the unsigned mask.
    return 1u << w;
}
constexpr Mask Closed(std::initializer_list<ToolWindow> windows) {
    Mask m = 0;
    for (ToolWindow w : windows)
        m |= Bit(w);
    return m;
}
// With the 17 windows ToolEditor..ToolBox this is 0x1FFFF. A rule that uses it is disabled while
// any tracked window is open, monitors and trace included.
constexpr Mask AllClosed = (1u << ToolWindowCount) - 1;

// A rule ORs these flags together, and each flag that is set is a separate condition that must
// hold.
enum Need : unsigned {
    NeedNothing = 0,
    NeedLink = 1,
    NeedDebug = 2,
    NeedSeries4 = 4,
    NeedOffsetItem = 8,
};

struct Rule {
    int id;
    unsigned needs;
    Mask closed; // windows that must all be closed
};

// Lookup stops at the first matching id, so a second rule for the same command would never apply.
// ID_CONNECT and ID_DISCONNECT are answered before this table is searched.
constexpr Rule kRules[] = {
    {ID_COPY_TO_DEVICE, NeedLink | NeedDebug, 0},
    {ID_COPY_TO_COMPUTER, NeedLink | NeedDebug, 0},
    {ID_EDIT_PARAMETER, NeedNothing,
     Closed({ToolOnline, ToolAutoGain, ToolAutoOffset, ToolNotch, ToolLowFreq, ToolRigid, ToolPosition})},
    {ID_EDIT_ONLINE_PARAMETER, NeedLink,
     Closed({ToolEditor, ToolAutoGain, ToolAutoOffset, ToolNotch, ToolLowFreq, ToolRigid, ToolPosition})},
    {ID_DIDO_CONTACT_SET, NeedLink, AllClosed},
    {ID_POSITION_PROGRAMMING, NeedLink, AllClosed},
    {ID_MECHANICAL_ANALYSIS, NeedLink, AllClosed},
    {ID_POLE_ALIGNMENT, NeedLink, AllClosed},
    {ID_CUSTOM_PARAMETER, NeedLink | NeedDebug, 0},
    {ID_SETUP_WIZARD, NeedNothing, AllClosed},
    {ID_SELF_BUILT_MOTOR, NeedNothing, AllClosed},
    {ID_PROJECT_MODE, NeedNothing, AllClosed},
    {ID_DISPLAY_PARAMETER, NeedLink, 0},
    {ID_DIAGNOSTICS_PARAMETERS, NeedLink, 0},
    {ID_ALARM_PARAMETERS, NeedLink, 0},
    {ID_LIFE_PREDICTION, NeedLink, 0},
    {ID_SOFTWARE_RESET, NeedLink, 0},
    {ID_FACTORY_RESET, NeedLink, 0},
    {ID_MULTI_POSITION, NeedLink, 0},
    {ID_WAVE_TRACE, NeedNothing, Closed({ToolBox})},
    {ID_BOX_FUNCTION, NeedLink | NeedSeries4, Closed({ToolTrace})},
    {ID_JOG_MODE, NeedLink, Closed({ToolInertia, ToolAutoGain, ToolProgJog, ToolPosition})},
    {ID_INERTIA_ESTIMATION, NeedLink,
     Closed({ToolJog, ToolAutoGain, ToolNotch, ToolLowFreq, ToolRigid, ToolProgJog, ToolPosition})},
    {ID_AUTO_GAIN_ADJUST, NeedLink,
     Closed({ToolEditor, ToolOnline, ToolJog, ToolInertia, ToolNotch, ToolLowFreq, ToolRigid, ToolProgJog,
             ToolPosition})},
    {ID_AUTO_OFFSET_ADJUST, NeedLink | NeedOffsetItem,
     Closed({ToolEditor, ToolOnline, ToolNotch, ToolLowFreq, ToolRigid})},
    {ID_ONLINE_NOTCH, NeedLink,
     Closed({ToolEditor, ToolOnline, ToolInertia, ToolAutoGain, ToolAutoOffset, ToolLowFreq, ToolRigid})},
    {ID_ONLINE_LOW_FREQUENCY, NeedLink,
     Closed({ToolEditor, ToolOnline, ToolInertia, ToolAutoGain, ToolAutoOffset, ToolNotch, ToolRigid})},
    {ID_RIGID_ADJUST, NeedLink,
     Closed({ToolEditor, ToolOnline, ToolInertia, ToolAutoGain, ToolAutoOffset, ToolNotch, ToolLowFreq})},
    {ID_PROGRAM_JOG, NeedLink, Closed({ToolJog, ToolInertia, ToolAutoGain, ToolPosition})},
    {ID_POSITION_CONTROL, NeedLink,
     Closed({ToolEditor, ToolOnline, ToolJog, ToolInertia, ToolAutoGain, ToolProgJog})},
    {ID_EDIT_RAM, NeedLink | NeedDebug, Closed({ToolTrace, ToolOnline})},
    {ID_STATUSBAR_SET, NeedNothing, 0},
};

struct Opener {
    int id;
    ToolWindow window;
};

// A command missing here makes ToolWindowOfCommand return -1, even when that command has a rule.
constexpr Opener kOpeners[] = {
    {ID_EDIT_PARAMETER, ToolEditor},
    {ID_EDIT_ONLINE_PARAMETER, ToolOnline},
    {ID_JOG_MODE, ToolJog},
    {ID_INERTIA_ESTIMATION, ToolInertia},
    {ID_AUTO_GAIN_ADJUST, ToolAutoGain},
    {ID_AUTO_OFFSET_ADJUST, ToolAutoOffset},
    {ID_ONLINE_NOTCH, ToolNotch},
    {ID_ONLINE_LOW_FREQUENCY, ToolLowFreq},
    {ID_RIGID_ADJUST, ToolRigid},
    {ID_PROGRAM_JOG, ToolProgJog},
    {ID_POSITION_CONTROL, ToolPosition},
    {ID_ALARM_PARAMETERS, ToolAlarm},
    {ID_DIAGNOSTICS_PARAMETERS, ToolDiag},
    {ID_DISPLAY_PARAMETER, ToolUnList},
    {ID_LIFE_PREDICTION, ToolLife},
    {ID_WAVE_TRACE, ToolTrace},
    {ID_BOX_FUNCTION, ToolBox},
};

Mask OpenMask(const ToolWindowFlags& flags) {
    Mask m = 0;
    for (int w = 0; w < ToolWindowCount; ++w)
        if (flags[static_cast<size_t>(w)])
            m |= Bit(static_cast<ToolWindow>(w));
    return m;
}

} // namespace

std::optional<bool> ViewCommandEnabled(int commandId, const ViewCommandState& state) {
    if (commandId == ID_CONNECT)
        return !state.LinkOpenIndicator;
    if (commandId == ID_DISCONNECT)
        return state.LinkOpenIndicator;
    for (const Rule& rule : kRules) {
        if (rule.id != commandId)
            continue;
        if ((rule.needs & NeedLink) && !state.Connected)
            return false;
        if ((rule.needs & NeedDebug) && !state.DebugMode)
            return false;
        // Only series code 4 passes; any other value disables the command.
        if ((rule.needs & NeedSeries4) && state.SeriesCode != 4)
            return false;
        if ((rule.needs & NeedOffsetItem) && !state.OffsetItemInSeries)
            return false;
        // Example: with only the wave trace open, the mask is 0x8000, and ID_BOX_FUNCTION's closed
        // mask is also 0x8000, so the command is disabled. With only the box viewer open (0x10000)
        // it stays enabled.
        return (OpenMask(state.ToolWindowOpenFlags) & rule.closed) == 0;
    }
    return std::nullopt;
}

// Connect and disconnect come first, then every rule id in table order, keeping any duplicate.
std::vector<int> ViewCommandIds() {
    std::vector<int> ids{ID_CONNECT, ID_DISCONNECT};
    for (const Rule& rule : kRules)
        ids.push_back(rule.id);
    return ids;
}

int ToolWindowOfCommand(int commandId) {
    for (const Opener& opener : kOpeners)
        if (opener.id == commandId)
            return opener.window;
    return -1;
}

bool OffsetItemInSeries(const CatalogueContext& context) {
    // Turns item 7 of group Groupdn into its parameter code and asks the catalogue whether the
    // context's series has it. The caller stores the answer in ViewCommandState, where the
    // NeedOffsetItem check reads it.
    return ParamInSeries(ParamCodeFromIndex(ParamIndexOf(Groupdn, 7)), context);
}
