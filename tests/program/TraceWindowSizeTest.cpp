// The trace window under a desktop window manager: maximised from its title bar, it fills the work
// area, whole on the screen, its plot reaching the channel columns at its right; restored, it is back
// at its normal size and place.
#include "tests/program/ProgramSession.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

using namespace program;

namespace {

// The screen of the session's display: a desktop's, wider than the window's largest drag size.
constexpr int kScreenWidth = 1600;
constexpr int kScreenHeight = 1000;

std::string Output(const std::string& command) {
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe) != nullptr)
            text += buffer;
        pclose(pipe);
    }
    return text;
}

// The window's frame on the screen, as xdotool and the window manager's frame extents give it.
struct Frame {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const Frame&) const = default;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};
void PrintTo(const Frame& frame, std::ostream* out) {
    *out << frame.Width() << " x " << frame.Height() << " at " << frame.left << ", " << frame.top;
}

std::optional<Frame> FrameOf(const std::string& display, const std::string& title) {
    std::map<std::string, long> values;
    std::istringstream lines(Output("DISPLAY=" + display + " /usr/bin/xdotool search --onlyvisible --name '" +
                                    title + "' getwindowgeometry --shell 2>/dev/null"));
    for (std::string line; std::getline(lines, line);)
        if (const auto equals = line.find('=');
            equals != std::string::npos && !values.count(line.substr(0, equals)))
            values[line.substr(0, equals)] = std::stol(line.substr(equals + 1));
    if (!values.count("WINDOW") || !values.count("HEIGHT"))
        return std::nullopt;
    // "_NET_FRAME_EXTENTS(CARDINAL) = left, right, top, bottom"
    const std::string extents = Output("DISPLAY=" + display + " /usr/bin/xprop -id " +
                                       std::to_string(values["WINDOW"]) + " _NET_FRAME_EXTENTS 2>/dev/null");
    int left = 0, right = 0, top = 0, bottom = 0;
    const auto equals = extents.find('=');
    if (equals == std::string::npos ||
        std::sscanf(extents.c_str() + equals + 1, " %d, %d, %d, %d", &left, &right, &top, &bottom) != 4)
        return std::nullopt;
    // Where the window is on the screen: xdotool counts the frame's extents into it twice.
    const std::string info = Output("DISPLAY=" + display + " /usr/bin/xwininfo -id " +
                                    std::to_string(values["WINDOW"]) + " 2>/dev/null");
    const auto absolute = [&](const std::string& axis) -> std::optional<int> {
        const std::string key = "Absolute upper-left " + axis + ":";
        const auto at = info.find(key);
        return at == std::string::npos ? std::nullopt
                                       : std::optional<int>(std::atoi(info.c_str() + at + key.size()));
    };
    const std::optional<int> x = absolute("X"), y = absolute("Y");
    if (!x || !y)
        return std::nullopt;
    return Frame{*x - left, *y - top, *x + static_cast<int>(values["WIDTH"]) + right,
                 *y + static_cast<int>(values["HEIGHT"]) + bottom};
}

// The frame once the window manager and the program have settled on it (the same twice running).
std::optional<Frame> SettledFrame(const std::string& display, const std::string& title) {
    std::optional<Frame> last;
    for (int i = 0; i < 40; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        const std::optional<Frame> now = FrameOf(display, title);
        if (now && last && *now == *last)
            return now;
        last = now;
    }
    return last;
}

// The settled frame once it is another than `before` (the window manager acted), or the last seen.
std::optional<Frame> SettledFrameOtherThan(const std::string& display, const std::string& title,
                                           const Frame& before) {
    std::optional<Frame> frame;
    for (int i = 0; i < 20 && (!frame || *frame == before); ++i)
        frame = SettledFrame(display, title);
    return frame;
}

// The work area the window manager gives maximised windows (_NET_WORKAREA of the first desktop).
std::optional<Frame> WorkArea(const std::string& display) {
    const std::string area = Output("DISPLAY=" + display + " /usr/bin/xprop -root _NET_WORKAREA 2>/dev/null");
    int x = 0, y = 0, width = 0, height = 0;
    const auto equals = area.find('=');
    if (equals == std::string::npos ||
        std::sscanf(area.c_str() + equals + 1, " %d, %d, %d, %d", &x, &y, &width, &height) != 4)
        return std::nullopt;
    return Frame{x, y, x + width, y + height};
}

// The plot's bottom line as the screen shows it inside the frame: the longest row of white pixels
// with the plot's black above it, broken only where the grid's lines and ticks meet it.
struct Line {
    int left = 0, right = 0, y = 0;
};
std::optional<Line> PlotBottomLine(const ProgramSession::ScreenImage& screen, const Frame& frame) {
    const auto is = [&](int x, int y, unsigned char value) {
        const unsigned char* p = screen.At(x, y);
        return p[0] == value && p[1] == value && p[2] == value;
    };
    const int right = std::min(frame.right, screen.width);
    std::optional<Line> longest;
    for (int y = std::max(1, frame.top); y < std::min(frame.bottom, screen.height); ++y)
        for (int x = std::max(0, frame.left); x < right;) {
            int end = x, black = 0;
            for (; end < right && is(end, y, 255); ++end)
                black += is(end, y - 1, 0);
            const int length = end - x;
            if (length > 100 && black > length * 9 / 10 &&
                (!longest || length > longest->right - longest->left))
                longest = Line{x, end, y};
            x = end + 1;
        }
    return longest;
}

struct TraceWindowSize : testing::Test {
    ProgramSession session{kScreenWidth, kScreenHeight};

    void TearDown() override {
        if (HasFailure())
            std::cout << session.Describe();
    }
};

} // namespace

TEST_F(TraceWindowSize, AMaximisedTraceWindowFillsTheScreenAndRestoredIsBackAsItWas) {
    ASSERT_TRUE(session.Ok()) << "no X display";
    ASSERT_TRUE(session.StartWindowManager()) << "openbox did not start";
    ASSERT_TRUE(session.StartConnectedProgram("ttySIM0")) << "the drive or KeloServo did not start";
    ASSERT_TRUE(session.ChooseMenu("Monitor", "Wave Trace..."));
    ASSERT_TRUE(session.WaitForWindow("^Wave Trace$"));
    // The user moved it down the screen first, away from where a maximised window stands.
    Output("DISPLAY=" + session.Display() +
           " /usr/bin/xdotool search --onlyvisible --name '^Wave Trace$' windowmove 60 240 2>/dev/null");
    const std::optional<Frame> opened = SettledFrame(session.Display(), "^Wave Trace$");
    ASSERT_TRUE(opened) << "no geometry of the trace window";
    // The plot's bottom line on the screen and the gap from its right end to the right channel columns.
    struct PlotSeen {
        int width = 0, gap = 0;
    };
    const auto plotSeen = [&](const Frame& frame) -> std::optional<PlotSeen> {
        const std::optional<Window> window = session.WaitForWindow("^Wave Trace$");
        const std::optional<Line> line = PlotBottomLine(session.ScreenPixels(), frame);
        const Control* column = window ? window->Find(1434) : nullptr;
        EXPECT_TRUE(line) << "no plot on the screen";
        EXPECT_NE(column, nullptr) << "no right channel column";
        if (!line || column == nullptr)
            return std::nullopt;
        return PlotSeen{line->right - line->left, column->rect.x - line->right};
    };
    const std::optional<PlotSeen> normal = plotSeen(*opened);
    ASSERT_TRUE(normal);

    ASSERT_TRUE(session.MaximiseWindow("^Wave Trace$"));
    const std::optional<Frame> maximised = SettledFrameOtherThan(session.Display(), "^Wave Trace$", *opened);
    ASSERT_TRUE(maximised);
    session.Screenshot("maximised");
    const std::optional<Frame> workArea = WorkArea(session.Display());
    ASSERT_TRUE(workArea);
    EXPECT_EQ(*maximised, *workArea) << "maximised, the window does not fill the work area";
    const std::optional<PlotSeen> large = plotSeen(*maximised);
    ASSERT_TRUE(large);
    EXPECT_GT(large->width, normal->width * 3 / 2) << "the plot did not grow with the window";
    EXPECT_NEAR(large->gap, normal->gap, 2) << "the plot stops short of the channel columns";
    // Zoom Out is on the screen and answers the mouse.
    const std::optional<Window> window = session.WaitForWindow("^Wave Trace$");
    ASSERT_TRUE(window);
    const Control* zoomOut = window->Find("Zoom Out");
    ASSERT_NE(zoomOut, nullptr);
    EXPECT_LE(zoomOut->rect.y + zoomOut->rect.height, workArea->bottom) << "Zoom Out is off the screen";

    ASSERT_TRUE(session.RestoreWindow("^Wave Trace$"));
    const std::optional<Frame> restored =
        SettledFrameOtherThan(session.Display(), "^Wave Trace$", *maximised);
    ASSERT_TRUE(restored);
    session.Screenshot("restored");
    EXPECT_EQ(*restored, *opened) << "restored, the window is not back at its normal size and place";
    const std::optional<PlotSeen> back = plotSeen(*restored);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, normal->width);
    EXPECT_EQ(back->gap, normal->gap);
}
