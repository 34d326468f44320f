/*
 * Builds the box viewer's readout, legend and trigger texts from signal codes, with numbers
 * formatted through Format and names and units taken from the trace caption helpers; legends and
 * the trigger method both name signals through BoxSignalName.
 */
#include "box/BoxReadouts.h"

#include "box/BoxSetupRules.h"
#include "box/BoxViewModel.h"

#include "trace/GraphServices.h"
#include "trace/TraceCaptions.h"

#include "framework/core/Format.h"

std::string BoxTimeReadoutText(float time) {
    return Format("%.2f", static_cast<double>(time / static_cast<float>(BoxTimeDivisor)));
}

std::string ValueReadoutText(float value) {
    return Format("%.1f", static_cast<double>(value));
}

std::string BoxSignalName(int code, const std::array<int, 24>& dioWords) {
    return code < 0 ? Format("%d", code) : ChannelSignalName(code, dioWords);
}

std::string BoxChannelLegend(int code, const std::array<int, 24>& dioWords, int modelCode) {
    std::string legend = BoxSignalName(code, dioWords);
    if (code == 0 || code >= 21)
        legend += " [" + ChannelUnitName(code, modelCode) + "]";
    return legend;
}

BoxTriggerDescription DescribeBoxTrigger(int source, int level, int edge, int position,
                                         const std::array<int, 24>& dioWords, int modelCode) {
    BoxTriggerDescription d;
    d.method = BoxSignalName(source, dioWords) + " ";
    // The level text is padded with a space on each side, and the method keeps a trailing space.
    if (ChannelSignalKind(source) == 1)
        d.level = Format(" %d ", level) + ChannelUnitName(source, modelCode);
    // With no source (0), the edge and position texts stay empty strings.
    if (source != 0) {
        d.edge = BoxEdgeText(edge);
        d.position = Format("%d", position);
    }
    return d;
}
