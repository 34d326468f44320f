// The trace window under a desktop window manager: maximised from its title bar, it stays whole on
// the screen and within the sizes it keeps itself to, so its bottom controls stay in reach.
#include "tests/program/ProgramSession.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

using namespace program;

namespace {

// The screen of the session's display.
constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 1024;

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
    const int x = static_cast<int>(values["X"]);
    const int y = static_cast<int>(values["Y"]);
    return Frame{x - left, y - top, x + static_cast<int>(values["WIDTH"]) + right,
                 y + static_cast<int>(values["HEIGHT"]) + bottom};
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

struct TraceWindowSize : testing::Test {
    ProgramSession session;

    void TearDown() override {
        if (HasFailure())
            std::cout << session.Describe();
    }
};

} // namespace

TEST_F(TraceWindowSize, AMaximisedTraceWindowStaysWholeOnTheScreen) {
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

    ASSERT_TRUE(session.MaximiseWindow("^Wave Trace$"));
    std::optional<Frame> maximised;
    for (int i = 0; i < 20 && (!maximised || *maximised == *opened); ++i)
        maximised = SettledFrame(session.Display(), "^Wave Trace$");
    ASSERT_TRUE(maximised);
    session.Screenshot("maximised");
    SCOPED_TRACE(testing::Message() << "maximised: " << maximised->Width() << " x " << maximised->Height()
                                    << " at " << maximised->left << ", " << maximised->top);
    EXPECT_NE(*maximised, *opened) << "the window manager did not maximise the window";
    EXPECT_GE(maximised->left, 0);
    EXPECT_GE(maximised->top, 0);
    EXPECT_LE(maximised->right, kScreenWidth) << "the frame runs past the screen's right edge";
    EXPECT_LE(maximised->bottom, kScreenHeight) << "the frame runs past the screen's foot";
    EXPECT_LE(maximised->Width(), 1180);
    EXPECT_LE(maximised->Height(), 850);
    EXPECT_GE(maximised->Width(), 880);
    EXPECT_GE(maximised->Height(), 650);
    // Zoom Out, the lower scale lists and the time bar are on the screen and answer the mouse.
    const std::optional<Window> window = session.WaitForWindow("^Wave Trace$");
    ASSERT_TRUE(window);
    const Control* zoomOut = window->Find("Zoom Out");
    ASSERT_NE(zoomOut, nullptr);
    EXPECT_LE(zoomOut->rect.y + zoomOut->rect.height, kScreenHeight) << "Zoom Out is off the screen";
}
