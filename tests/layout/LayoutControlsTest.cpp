// The anchor procedure against a window whose children are the trace table's controls, with the
// expected rectangles derived from the trace window's layout table file.
#include "layout/LayoutControls.h"
#include "layout/TraceLayoutTable.h"
#include "resources/ids/trace.h"
#include "tests/layout/LayoutTableText.h"

#include "framework/core/ResourceModule.h"
#include "framework/core/ResourceTypes.h"
#include "framework/ui/App.h"
#include "framework/ui/Wnd.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <vector>

namespace {

// The table file is read from the source tree at run time, so editing it needs no rebuild for
// these tests to see the change.
const std::string kTraceTableFile =
    std::string(KELO_SOURCE_DIR) + "/tests/fixtures/layout/trace_layout_table.md";

// The check runs from the compiled table to the file: every compiled entry must appear there once
// with the same two modes.
TEST(LayoutTable, TraceTableMatchesItsTableFile) {
    int duplicates = 0;
    const auto listed = ReadLayoutTableFile(kTraceTableFile, &duplicates);
    // The file is expected to list exactly 136 controls.
    ASSERT_EQ(listed.size(), 136u);
    EXPECT_EQ(duplicates, 0);
    std::set<int> seen;
    for (const LayoutEntry& entry : TraceLayoutTable) {
        // insert reports false on an id already seen, which flags a compiled entry that is
        // repeated.
        EXPECT_TRUE(seen.insert(entry.controlId).second) << entry.controlId << " listed twice";
        const auto it = listed.find(entry.controlId);
        ASSERT_NE(it, listed.end()) << entry.controlId << " is not in the table file";
        EXPECT_EQ(entry.horizontal, it->second.horizontal) << entry.controlId;
        EXPECT_EQ(entry.vertical, it->second.vertical) << entry.controlId;
    }
}

// The template gives each listed control the caption the table file names, so the texts a user
// reads, and those the window inventory gives, are the system's own. A button that shows a picture
// and a field the window fills have no caption of their own to compare.
TEST(LayoutTable, TraceTemplateGivesEveryListedControlItsCaption) {
    const auto listed = ReadLayoutTableFile(kTraceTableFile);
    std::string error;
    const auto module = CResourceModule::LoadLibrary(kResourceLibraryName, &error);
    ASSERT_NE(module, nullptr) << error;
    const DialogTemplate* dialog = module->Dialog(IDD_TRACE_GRAPH);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->caption, "Wave Trace");
    std::map<int, std::string> texts;
    for (const DialogControlTemplate& control : dialog->controls)
        texts[control.id] = control.text;
    for (const auto& [id, row] : listed) {
        ASSERT_TRUE(texts.count(id)) << id << " is not in the template";
        // The file gives these two kinds "—", so their caption reads "", and comparing it would
        // fail against whatever the template holds.
        if (row.kind != "icon button" && row.kind != "sunken text") {
            EXPECT_EQ(texts[id], row.caption) << id << " (" << row.kind << ")";
        }
    }
}

TEST(AnchorEdge, ClientEdgeOrNearEdgePlusOffset) {
    struct Case {
        int computed, anchor, offset, clientEdge, expected;
    } cases[] = {
        {0, -1, 30, 500, 470},  // gap to the client edge
        {0, -1, -20, 500, 520}, // a control that stood beyond the edge stays beyond it
        {40, -2, 25, 500, 65},  // near edge + size
        {-10, -2, 0, 500, -10}, // nothing is clamped
    };
    // far starts at 12345, so a call that never writes it fails every case. With anchor -1 the
    // result is clientEdge − offset (500 − 30 = 470); with anchor -2 it is computed + offset (40 +
    // 25 = 65).
    for (const Case& c : cases) {
        int far = 12345;
        AnchorEdge(nullptr, 0, c.computed, c.anchor, c.offset, c.clientEdge, &far);
        EXPECT_EQ(far, c.expected);
    }
}

TEST(LayoutPlacement, ZeroRecordsGiveEdgePlacesForEachMode) {
    const CRect client(0, 0, 800, 600);
    const LayoutRecord zero{};
    // With an all-zero record, Fixed lands on the origin, Move on the client's bottom-right
    // corner, and Stretch covers the whole client.
    EXPECT_EQ(PlaceLayout({1, AxisMode::Fixed, AxisMode::Fixed}, zero, client), CRect(0, 0, 0, 0));
    EXPECT_EQ(PlaceLayout({1, AxisMode::Move, AxisMode::Move}, zero, client), CRect(800, 600, 800, 600));
    EXPECT_EQ(PlaceLayout({1, AxisMode::Stretch, AxisMode::Stretch}, zero, client), CRect(0, 0, 800, 600));
}

TEST(LayoutPlacement, RecordThenPlaceFollowsEachModeOnEachAxis) {
    const CRect control(100, 50, 160, 80);
    const CRect recorded(0, 0, 800, 600);
    const CRect grown(0, 0, 900, 650);
    const LayoutEntry fixedMove{1, AxisMode::Fixed, AxisMode::Move};
    const LayoutEntry stretchFixed{1, AxisMode::Stretch, AxisMode::Fixed};
    const LayoutEntry moveStretch{1, AxisMode::Move, AxisMode::Stretch};
    // The control is 60 wide and 30 high, and 520 = 600 − 80 is its gap below. In the 650-high
    // client its bottom goes to 650 − 520 = 130, with the top 30 above it at 100.
    EXPECT_EQ(RecordLayout(fixedMove, control, recorded), (LayoutRecord{100, 30, 60, 520}));
    EXPECT_EQ(PlaceLayout(fixedMove, RecordLayout(fixedMove, control, recorded), grown),
              CRect(100, 100, 160, 130));
    // Stretch keeps the right gap of 800 − 160 = 640, so in the 900-wide client the right edge
    // becomes 900 − 640 = 260 while the left stays at 100.
    EXPECT_EQ(PlaceLayout(stretchFixed, RecordLayout(stretchFixed, control, recorded), grown),
              CRect(100, 50, 260, 80));
    EXPECT_EQ(PlaceLayout(moveStretch, RecordLayout(moveStretch, control, recorded), grown),
              CRect(200, 50, 260, 130));
    // Smaller than recorded: passed on as computed, even negative.
    const CRect tiny(0, 0, 50, 40);
    // In the 50×40 client, Move puts the right edge at 50 − 640 = −590 with the left 60 before it
    // at −650. Stretch puts the bottom at 40 − 520 = −480, above the top.
    EXPECT_EQ(PlaceLayout(moveStretch, RecordLayout(moveStretch, control, recorded), tiny),
              CRect(-650, 50, -590, -480));
}

// A window holding one plain child for each id of the table file, each at its own rectangle, and
// one control the table does not list.
class LayoutWindow : public ::testing::Test {
protected:
    // This child's rectangle is expected to stay the same on every resize.
    static constexpr int kUnlistedId = 1017;

    void SetUp() override {
        EnsureQtApplication();
        listed_ = ReadLayoutTableFile(kTraceTableFile);
        ASSERT_TRUE(window_.Create("layout", "layout", WS_OVERLAPPED, CRect(0, 0, 1000, 650), nullptr, 0));
        int index = 0;
        for (const auto& [id, modes] : listed_) {
            // The skipped id leaves no gap, because index advances only for children that are
            // actually made.
            if (id == skippedId_)
                continue;
            // The children sit 20 to a row, each 40×25, with steps of 45 across and 70 down. Index
            // 21, for example, gives (55, 90, 95, 115).
            AddChild(id, CRect(10 + (index % 20) * 45, 20 + (index / 20) * 70, 50 + (index % 20) * 45,
                               45 + (index / 20) * 70));
            ++index;
        }
        AddChild(kUnlistedId, CRect(500, 560, 560, 580));
    }

    void AddChild(int id, const CRect& rect) {
        auto child = std::make_unique<CWnd>();
        ASSERT_TRUE(child->Create("child", "", WS_CHILD | WS_VISIBLE, rect, &window_, id));
        children_.push_back(std::move(child));
    }

    std::map<int, CRect> Rectangles() const {
        std::map<int, CRect> rects;
        for (const auto& child : children_) {
            CRect rect;
            child->GetWindowRect(&rect);
            window_.ScreenToClient(&rect);
            // Rectangles are kept in client coordinates keyed by control id, so comparing whole
            // maps ignores the order the children were made in.
            rects[child->GetDlgCtrlID()] = rect;
        }
        return rects;
    }

    void ResizeClientBy(int dx, int dy) {
        CRect client;
        window_.GetClientRect(&client);
        CRect frame;
        window_.GetWindowRect(&frame);
        // The frame changes by the same amount as the client is meant to, and the asserts confirm
        // that the border around the client stayed the same width.
        window_.MoveWindow(frame.left, frame.top, frame.Width() + dx, frame.Height() + dy);
        CRect after;
        window_.GetClientRect(&after);
        ASSERT_EQ(after.Width(), client.Width() + dx);
        ASSERT_EQ(after.Height(), client.Height() + dy);
    }

    // As the tests use it, flag 1 records each listed control into records_ and flag 0 places the
    // controls from those records.
    void Layout(int flag) { LayoutControls(window_, TraceLayoutTable, records_, flag); }

    std::map<int, ListedModes> listed_;
    int skippedId_ = 0;
    CWnd window_;
    std::vector<std::unique_ptr<CWnd>> children_;
    // There is one zero-filled record per table entry; until Layout(1) runs, a placement would use
    // the zero records checked in ZeroRecordsGiveEdgePlacesForEachMode.
    std::array<LayoutRecord, kTraceLayoutEntries> records_{};
};

// This is the test's own model of the modes. With dx = 100, Move turns (10, 20, 50, 45) into (110,
// 20, 150, 45), Stretch gives (10, 20, 150, 45), and Fixed leaves it as it was.
CRect Expected(const CRect& recorded, const ListedModes& modes, int dx, int dy) {
    CRect r = recorded;
    if (modes.horizontal == AxisMode::Move)
        r.OffsetRect(dx, 0);
    else if (modes.horizontal == AxisMode::Stretch)
        r.right += dx;
    if (modes.vertical == AxisMode::Move)
        r.OffsetRect(0, dy);
    else if (modes.vertical == AxisMode::Stretch)
        r.bottom += dy;
    return r;
}

TEST_F(LayoutWindow, ApplyAfterRecordMovesNothingAndGrowthFollowsEachControlsModes) {
    const auto before = Rectangles();
    Layout(1);
    Layout(0);
    // Placing right after recording, at the same size, must reproduce every rectangle exactly.
    EXPECT_EQ(Rectangles(), before);

    ResizeClientBy(100, 50);
    Layout(0);
    const auto grown = Rectangles();
    for (const auto& [id, modes] : listed_)
        EXPECT_EQ(grown.at(id), Expected(before.at(id), modes, 100, 50)) << "control " << id;
    EXPECT_EQ(grown.at(kUnlistedId), before.at(kUnlistedId));

    // Shrinking back to the recorded size must restore every rectangle, so no rounding builds up
    // between the two resizes.
    ResizeClientBy(-100, -50);
    Layout(0);
    EXPECT_EQ(Rectangles(), before);
}

class LayoutWindowMissingControl : public LayoutWindow {
protected:
    void SetUp() override {
        skippedId_ = 1036; // the plot frame
        LayoutWindow::SetUp();
    }
};

// The table still lists 1036 while the window has no such child, and the other controls must be
// laid out all the same.
TEST_F(LayoutWindowMissingControl, AnIdTheWindowLacksIsSkipped) {
    const auto before = Rectangles();
    Layout(1);
    ResizeClientBy(100, 0);
    Layout(0);
    const auto after = Rectangles();
    // Rectangles walks only the children that exist, so an id that was never created cannot appear
    // in the map.
    EXPECT_EQ(after.count(1036), 0u);
    EXPECT_EQ(after.at(1069), Expected(before.at(1069), listed_.at(1069), 100, 0));
}

} // namespace
