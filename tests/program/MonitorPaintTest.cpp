// What a monitor window stores it draws on the screen at once: the life prediction window, open while
// the user connects to another drive, shows that drive's life data once they are read, with no
// resize or other window to make it repaint. Judged from the display's own pixels.
#include "tests/program/OwnerScenario.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>

using namespace program;

namespace {

// The display's pixels inside a rectangle, as `import` grabs the screen (a PPM image).
struct Pixels {
    int width = 0, height = 0;
    std::string rgb;
    bool operator==(const Pixels&) const = default;
};

std::optional<Pixels> Grab(const std::string& display, const ScreenRect& area) {
    const std::string command = "/usr/bin/import -display " + display + " -window root -crop " +
                                std::to_string(area.width) + "x" + std::to_string(area.height) + "+" +
                                std::to_string(area.x) + "+" + std::to_string(area.y) +
                                " -depth 8 ppm:- 2>/dev/null";
    std::string data;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[65536];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            data.append(buffer, n);
        pclose(pipe);
    }
    Pixels p;
    int maxValue = 0, consumed = 0;
    if (std::sscanf(data.c_str(), "P6 %d %d %d%n", &p.width, &p.height, &maxValue, &consumed) != 3 ||
        maxValue != 255 || p.width != area.width || p.height != area.height)
        return std::nullopt;
    p.rgb = data.substr(static_cast<size_t>(consumed) + 1);
    if (p.rgb.size() != static_cast<size_t>(p.width) * p.height * 3)
        return std::nullopt;
    return p;
}

// The four gauges of the life window, above their labels (the window's top left as listed).
ScreenRect GaugeArea(const Window& life) {
    return {life.rect.x, life.rect.y, life.rect.width, 320};
}

void Settle(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ScaledMs(ms)));
}

struct MonitorPaint : OwnerScenario {
    // Sets the four life registers (0.01 %; 0xFFFF: no data).
    static void SetLife(SimDrive& on, const int (&values)[4]) {
        for (int i = 0; i < 4; ++i) {
            char command[32];
            std::snprintf(command, sizeof command, "set %04X %d", 0x0647 + i, values[i]);
            ASSERT_TRUE(on.Tell(command));
        }
    }
    std::optional<Window> OpenLife() {
        EXPECT_TRUE(session.ChooseMenu("Monitor", "Life Prediction..."));
        std::optional<Window> life = session.WaitForWindow("^Life Prediction$");
        EXPECT_TRUE(life) << "the life window did not open";
        return life;
    }
};

TEST_F(MonitorPaint, TheLifeWindowShowsTheNewDrivesValuesAfterAConnect) {
    SimDrive& other = session.StartDrive("ttySIM1");
    ASSERT_NO_FATAL_FAILURE(StartConnected("ttySIM0"));
    ASSERT_NO_FATAL_FAILURE(SetLife(*drive, {0, 0, 0, 0}));
    ASSERT_NO_FATAL_FAILURE(SetLife(other, {8550, 2999, 999, 0xFFFF}));

    std::optional<Window> life = OpenLife();
    ASSERT_TRUE(life);
    Settle(1000);
    session.Screenshot("first-drive");
    const std::optional<Pixels> first = Grab(session.Display(), GaugeArea(*life));
    ASSERT_TRUE(first) << "no picture of the screen";

    // The window stays open while the user connects to the other drive.
    ASSERT_TRUE(session.ChooseMenu("Connect", "Disconnect..."));
    ReadTheBoxes(1000);
    const std::optional<double> pressed = ConnectTo(other);
    ASSERT_TRUE(pressed);
    ReadTheBoxes();
    ASSERT_TRUE(LinkUp(other, *pressed)) << "Connect to the other drive failed";
    ASSERT_TRUE(other.WaitFor(Request(Maker("R1064A"), "answered", *pressed), 10000))
        << "the new drive's life data were not read";
    ASSERT_TRUE(session.WaitForWindow("^Life Prediction$")) << "the life window closed";
    Settle(1000);
    session.Screenshot("second-drive");
    const std::optional<Pixels> shown = Grab(session.Display(), GaugeArea(*life));
    ASSERT_TRUE(shown);

    // What the window draws of the new drive's values when it opens on them.
    life = session.WaitForWindow("^Life Prediction$");
    ASSERT_TRUE(life);
    ASSERT_TRUE(session.Press(*life, "Close"));
    ASSERT_TRUE(session.WaitForNoWindow("^Life Prediction$"));
    life = OpenLife();
    ASSERT_TRUE(life);
    Settle(1000);
    session.Screenshot("reopened");
    const std::optional<Pixels> fresh = Grab(session.Display(), GaugeArea(*life));
    ASSERT_TRUE(fresh);

    EXPECT_NE(*fresh, *first) << "the two drives' values draw the same gauges";
    EXPECT_TRUE(*shown == *fresh) << "the window kept drawing the first drive's values";
}

} // namespace
