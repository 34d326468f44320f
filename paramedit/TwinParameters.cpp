/*
 * Holds the fixed table of twin sets and derives lookups from it: the set a code belongs to, the
 * set's other members, its tn member, and the source of a tn number. ParamMarkTables keeps three
 * grids of marks addressed by group slot and the last two digits of the global index. TwinRules
 * acts only through TwinHost. ApplyEditedValue shows and marks one code, then hands a triple's
 * qn/Sn/Pn3 partner to StoreValueAndTwins. That call sends the value to a tn twin through
 * PropagateToTnTwin, which calls ApplyEditedValue again. The chain ends there because a tn code
 * has no triple twin.
 */
#include "paramedit/TwinParameters.h"

#include "catalogue/ParamCode.h"

namespace {

// substr clamps to the text's end, so a prefix longer than the text never matches.
bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// A linear search that returns the first set holding the code; the pointer refers into the static
// table, so it stays valid for the program's life.
const TwinSet* SetOf(std::string_view code) {
    for (const TwinSet& set : TwinParameters())
        for (int i = 0; i < set.count; ++i)
            if (code == set.codes[static_cast<std::size_t>(i)])
                return &set;
    return nullptr;
}

// The member of a set whose code begins with the prefix, or "".
std::string Member(const TwinSet& set, std::string_view prefix) {
    for (int i = 0; i < set.count; ++i)
        if (StartsWith(set.codes[static_cast<std::size_t>(i)], prefix))
            return set.codes[static_cast<std::size_t>(i)];
    return {};
}

} // namespace

const std::vector<TwinSet>& TwinParameters() {
    // Each entry gives its codes, how many of them are used (2 or 3), and whether it is a digit
    // set; the digit sets are onS06, onS08 and onS11.
    static const std::vector<TwinSet> sets = {
        {{"Cn025", "tn855"}, 2, false},          {{"Cn032", "tn856"}, 2, false},
        {{"Cn033", "tn848"}, 2, false},          {{"Cn034", "tn857"}, 2, false},
        {{"Cn059", "tn826"}, 2, false},          {{"Cn060", "tn827"}, 2, false},
        {{"Cn061", "tn828"}, 2, false},          {{"Sn211", "qn501", "tn858"}, 3, false},
        {{"Sn212", "qn502", "tn859"}, 3, false}, {{"Sn213", "qn503", "tn860"}, 3, false},
        {{"Sn214", "qn504", "tn861"}, 3, false}, {{"Pn310", "qn505", "tn862"}, 3, false},
        {{"Pn311", "qn506", "tn863"}, 3, false}, {{"Pn312", "qn507", "tn844"}, 3, false},
        {{"onC11", "tn829"}, 2, false},          {{"onC12", "tn837"}, 2, false},
        {{"onC30", "tn845"}, 2, false},          {{"onC32", "tn846"}, 2, false},
        {{"onC33", "tn847"}, 2, false},          {{"onC37", "tn832"}, 2, false},
        {{"onC38", "tn833"}, 2, false},          {{"onC39", "tn834"}, 2, false},
        {{"onC40", "tn835"}, 2, false},          {{"onC41", "tn836"}, 2, false},
        {{"onC42", "tn830"}, 2, false},          {{"onC43", "tn831"}, 2, false},
        {{"onS06", "tn839"}, 2, true},           {{"onS07", "tn840"}, 2, false},
        {{"onS08", "tn841"}, 2, true},           {{"onS09", "tn842"}, 2, false},
        {{"onS10", "tn843"}, 2, false},          {{"onS11", "tn838"}, 2, true},
        {{"onS13", "tn849"}, 2, false},          {{"onS14", "tn850"}, 2, false},
        {{"onS15", "tn851"}, 2, false},          {{"onS16", "tn852"}, 2, false},
        {{"onS17", "tn853"}, 2, false},          {{"onS18", "tn854"}, 2, false},
    };
    return sets;
}

std::vector<std::string> TwinsOf(std::string_view code) {
    std::vector<std::string> twins;
    if (const TwinSet* set = SetOf(code))
        for (int i = 0; i < set->count; ++i)
            if (code != set->codes[static_cast<std::size_t>(i)])
                twins.emplace_back(set->codes[static_cast<std::size_t>(i)]);
    return twins;
}

int TwinTransferValue(std::string_view from, std::string_view to, int value, int present) {
    const TwinSet* set = SetOf(from);
    // The value passes unchanged when either code has no set, the two codes lie in different sets,
    // or the set is not a digit set.
    if (!set || !set->digit || set != SetOf(to))
        return value;
    // Example: onS06 = 0x1234 sent to tn839 gives 0x4; tn839 = 5 sent back, with onS06 now 0x1234,
    // gives 0x1230 + 5 = 0x1235.
    if (StartsWith(from, "onS") && StartsWith(to, "tn"))
        return value & 0xF;
    if (StartsWith(from, "tn") && StartsWith(to, "onS"))
        return (present & 0xFFF0) + value;
    return value;
}

std::string TnTwinOfIndex(int index) {
    const int group = ParamGroupOfIndex(index);
    // Only these four groups hold a set's first code, so other groups skip the set search.
    if (group != GroupCn && group != Groupqn && group != GrouponS && group != GrouponC)
        return {};
    const TwinSet* set = SetOf(ParamCodeFromIndex(index));
    return set ? Member(*set, "tn") : std::string();
}

std::string TnTwinSource(int tnNumber) {
    // Numbers 26..63 cover the tn codes the table names, from tn826 to tn863.
    if (tnNumber < 26 || tnNumber > 63)
        return {};
    const TwinSet* set = SetOf(ParamCodeFromIndex(ParamIndexOf(Grouptn, tnNumber)));
    if (!set)
        return {};
    // A triple answers with its qn member rather than its Sn or Pn3 code; a pair answers with its
    // first code (the Cn, onC or onS one).
    if (set->count == 3)
        return Member(*set, "qn");
    return set->codes[0];
}

std::string QnTripleTwin(std::string_view code) {
    const TwinSet* set = SetOf(code);
    if (!set || set->count != 3)
        return {};
    // A qn code gets the first code of its set, which is the Sn or Pn3 one; a tn member of a
    // triple gets "".
    if (StartsWith(code, "qn"))
        return set->codes[0];
    if (StartsWith(code, "Sn") || StartsWith(code, "Pn"))
        return Member(*set, "qn");
    return {};
}

// Marks ------------------------------------------------------------------------------------------

int MarkSlotOfCode(std::string_view code) {
    const int index = ParamIndexFromCode(code);
    if (index <= 0)
        return -1;
    // Slot 6 is never returned; the other slots keep the order the header lists.
    switch (ParamGroupOfIndex(index)) {
    case GroupCn:
        return 0;
    case GroupTn:
        return 1;
    case GroupSn:
        return 2;
    case GroupPn3:
        return 3;
    case Groupqn:
        return 4;
    case GroupHn:
        return 5;
    case GroupPn4:
        return 7;
    case GroupEn:
        return 8;
    case Grouptn:
        return 9;
    case GrouponT:
        return 10;
    case GrouponS:
        return 11;
    case Groupond:
        return 12;
    case GrouponC:
        return 13;
    case Groupono:
        return 14;
    case GrouponA:
        return 15;
    case GrouponE:
        return 16;
    case GroupEC:
        return 17;
    case GroupMAb:
        return 18;
    default:
        return -1;
    }
}

ParamMarkTables::Grid& ParamMarkTables::Of(Table table) {
    // Any table other than Check and Changed selects the over-range grid.
    return table == Check ? check : table == Changed ? changed : overRange;
}

const ParamMarkTables::Grid& ParamMarkTables::Of(Table table) const {
    return table == Check ? check : table == Changed ? changed : overRange;
}

int ParamMarkTables::Get(Table table, std::string_view code) const {
    const int slot = MarkSlotOfCode(code);
    if (slot < 0)
        return 0;
    // The column is the global index modulo 100, the same column Set writes.
    return Of(
        table)[static_cast<std::size_t>(slot)][static_cast<std::size_t>(ParamIndexFromCode(code) % 100)];
}

void ParamMarkTables::Set(Table table, std::string_view code, int mark) {
    const int slot = MarkSlotOfCode(code);
    if (slot < 0)
        return;
    const auto s = static_cast<std::size_t>(slot);
    const auto n = static_cast<std::size_t>(ParamIndexFromCode(code) % 100);
    Of(table)[s][n] = mark;
    // A value edited and not yet written was not read, and one read was not edited since: the two
    // colour marks never stand together, or the older one comes back at the next fill of the table.
    if (mark && table == Changed)
        overRange[s][n] = 0;
    else if (mark && table == OverRange)
        changed[s][n] = 0;
}

void ParamMarkTables::Clear() {
    *this = ParamMarkTables{};
}

bool ParamMarkTables::DropEdit(std::string_view code) {
    // Without a changed mark nothing is touched, so a tick on an unedited row survives.
    if (!Get(Changed, code))
        return false;
    Set(Changed, code, 0);
    Set(Check, code, 0);
    return true;
}

// Rules ------------------------------------------------------------------------------------------

void TwinRules::ApplyEditedValue(std::string_view code, int value) {
    // The row side of an edit (value, green, tick) happens even without a document, because the
    // row effects depend only on the table.
    const auto showEdited = [this](std::string_view c, int v) {
        host_.ShowRowValue(c, v);
        host_.SetRowChanged(c, true);
        host_.SetRowCheck(c, true);
    };
    showEdited(code, value);
    if (host_.HasDocument()) {
        host_.SetDocumentValue(code, value);
        host_.SetDocumentModified();
        host_.Marks().Set(ParamMarkTables::Changed, code, 1);
        host_.Marks().Set(ParamMarkTables::Check, code, 1);
    }
    const std::string twin = QnTripleTwin(code);
    if (twin.empty())
        return;
    // The partner goes through StoreValueAndTwins rather than a plain store, so its tn twin also
    // receives the value.
    StoreValueAndTwins(twin, value);
    host_.Marks().Set(ParamMarkTables::Changed, twin, 1);
    host_.Marks().Set(ParamMarkTables::Check, twin, 1);
    showEdited(twin, value);
}

void TwinRules::StoreValueAndTwins(std::string_view code, int value) {
    if (!host_.HasDocument())
        return;
    host_.SetDocumentValue(code, value);
    const int index = ParamIndexFromCode(code);
    const int group = ParamGroupOfIndex(index);
    // Cn, qn, onC and onS codes push the value to their tn twin; a tn code pushes it back to its
    // source; any other group only stores it.
    if (group == GroupCn || group == Groupqn || group == GrouponC || group == GrouponS)
        PropagateToTnTwin(index, value);
    else if (group == Grouptn)
        PropagateFromTnTwin(index % 100, value);
    host_.SetDocumentModified();
}

int TwinRules::PropagateToTnTwin(int index, int value) {
    // The digit rule needs the tn twin's own present document value, read before ApplyEditedValue
    // overwrites it.
    const std::string tn = TnTwinOfIndex(index);
    if (!tn.empty())
        ApplyEditedValue(tn,
                         TwinTransferValue(ParamCodeFromIndex(index), tn, value, host_.DocumentValue(tn)));
    // The result is 1 whether or not a tn twin exists.
    return 1;
}

void TwinRules::PropagateFromTnTwin(int tnNumber, int value) {
    const std::string source = TnTwinSource(tnNumber);
    if (source.empty())
        return;
    const std::string tn = ParamCodeFromIndex(ParamIndexOf(Grouptn, tnNumber));
    ApplyEditedValue(source, TwinTransferValue(tn, source, value, host_.DocumentValue(source)));
}

void TwinRules::CopyValueToTwins(std::string_view code, int value) {
    GiveToTwins(code, value, false);
}

void TwinRules::DefaultToTwins(std::string_view code, int value) {
    GiveToTwins(code, value, true);
}

void TwinRules::GiveToTwins(std::string_view code, int value, bool awaitingWrite) {
    if (!host_.HasDocument())
        return;
    for (const std::string& twin : TwinsOf(code)) {
        // The row shows the twin's own value, which differs from the given one for a digit twin.
        const int v = TwinTransferValue(code, twin, value, host_.DocumentValue(twin));
        host_.SetDocumentValue(twin, v);
        if (awaitingWrite)
            host_.Marks().Set(ParamMarkTables::Changed, twin, 1);
        else if (host_.Marks().DropEdit(twin))
            host_.SetRowCheck(twin, false);
        host_.ShowRowValue(twin, v);
        // Green follows awaitingWrite: a default leaves the twin green, a read clears it.
        host_.SetRowChanged(twin, awaitingWrite);
    }
}

void TwinRules::MarkTwinRows(std::string_view code, int mark) {
    for (const std::string& twin : TwinsOf(code)) {
        host_.Marks().Set(ParamMarkTables::Changed, twin, mark);
        // Mark 0 clears both the table mark and the row's green.
        host_.SetRowChanged(twin, mark != 0);
    }
}

std::string RowValueText(std::string_view code, int value, const CatalogueContext& context) {
    // substr accepts a limit beyond the text's length, so short texts pass whole.
    return FormatParamValue(code, value, context).substr(0, RowCellTextLimit);
}

std::string RowUnitText(std::string_view code, const CatalogueContext& context, const StringLoader& load) {
    return ParamUnitText(code, context, load).substr(0, RowCellTextLimit);
}

int FindRowByCode(const std::vector<std::string>& rowCodes, std::string_view code) {
    // An empty code would match every row by prefix, so it finds none.
    if (code.empty())
        return -1;
    for (std::size_t row = 0; row < rowCodes.size(); ++row)
        if (StartsWith(rowCodes[row], code))
            return static_cast<int>(row);
    return -1;
}

std::vector<int> HnRowsToRewrite(const std::vector<std::string>& rowCodes, bool* complete) {
    std::vector<int> rows;
    if (complete)
        *complete = true;
    // The walk stops at the first short code and ignores the rows below it, even Hn6 rows.
    for (std::size_t row = 0; row < rowCodes.size(); ++row) {
        const std::string code = ParamText(rowCodes[row]);
        if (code.size() < 5) {
            if (complete)
                *complete = false;
            break;
        }
        // Number 0 is excluded: only Hn6 rows whose ParamNumber is above 0 are kept.
        if (StartsWith(code, "Hn6") && ParamNumber(code) > 0)
            rows.push_back(static_cast<int>(row));
    }
    return rows;
}
