/*
 * Reads and writes the trace set-up text file. EncodeTraceIni writes three bracket lines, then one
 * decimal line per field, then a cursor section, each line ending in CR LF. DecodeTraceIni reads
 * the same fields in the same order through the Lines cursor, and the version digit of the second
 * line decides which later groups it reads. It works on a copy and hands it to the caller only
 * after the first line matched. A value out of range keeps the field's old value and its line
 * number is noted.
 */
#include "trace/TraceIni.h"

#include "trace/GraphServices.h"
#include "trace/TraceDataFile.h"
#include "trace/TraceRegisters.h"

#include "framework/core/File.h"
#include "framework/core/Format.h"

#include <vector>

namespace {

// Upper bounds DecodeTraceIni checks for a channel source, a scale selection and the point count.
constexpr int kLastSource = 56;
constexpr int kLastScaleEntry = 18;
constexpr int kMaxPoints = 327689;

// A cursor over the split lines. After Take, next is the 1-based number of the line just read:
// reading the fourth line leaves next at 4, which is what refused records.
struct Lines {
    std::vector<std::string> lines;
    size_t next = 0;
    std::vector<int> refused;
    bool AtEnd() const { return next >= lines.size(); }
    std::string Take() {
        if (next < lines.size())
            return lines[next++];
        next = lines.size() + 1; // past the end: a missing line is named by no one
        return {};
    }
    // A missing line reads as empty, which gives 0.
    int Int() { return AtoI(Take()); }
    // The value of the next line when it lies in [low, high]; else the field keeps its value and a
    // line the file has is noted.
    void Bounded(int& field, int low, int high) {
        const int value = Int();
        // A missing line leaves next above lines.size(), so it reads as 0 and, if refused, is
        // never listed.
        if (value >= low && value <= high)
            field = value;
        else if (next <= lines.size())
            refused.push_back(static_cast<int>(next));
    }
    // Goes through int so a value above 0xFFFFFF or below 0 is refused rather than stored.
    void Colour(COLORREF& field) {
        int value = static_cast<int>(field);
        Bounded(value, 0, 0xFFFFFF);
        field = static_cast<COLORREF>(value);
    }
};

} // namespace

// The order of the lines here must match DecodeTraceIni exactly, since the reader knows each field
// only by its position.
std::string EncodeTraceIni(const TraceSettings& s) {
    std::string out;
    auto line = [&out](const std::string& text) { out += text + "\r\n"; };
    auto number = [&line](long value) { line(Format("%ld", value)); };
    line("[Kelo Servo]");
    // The decoder takes the version from this line's fifth character, so this writes version 5 and
    // every group is read back.
    line("[0005]");
    line("[bsetok]");
    number(s.valid);
    for (int code : s.dioCodes)
        number(code);
    for (int value : {s.points, s.triggerEdge, s.carried, s.interval, s.triggerSource, s.triggerLevel,
                      s.traceMode, s.triggerPosition, s.timeBase})
        number(value);
    for (int k = 0; k < 4; ++k)
        number(s.sources[k]);
    for (int k = 0; k < 4; ++k)
        number(s.colorIndices[k]);
    for (int k = 0; k < 4; ++k)
        number(s.scaleSelections[k]);
    for (int k = 4; k < 8; ++k)
        number(s.sources[k]);
    for (int k = 4; k < 8; ++k)
        number(s.colorIndices[k]);
    for (int k = 4; k < 8; ++k)
        number(s.scaleSelections[k]);
    for (COLORREF colour : s.colors)
        number(static_cast<int32_t>(colour));
    line("[CurserSet]");
    for (int k = 0; k < 4; ++k) {
        number(s.cursorColorUsed[k]);
        number(static_cast<int32_t>(s.cursorColors[k]));
    }
    return out;
}

// opened is set even for plain text; recognised becomes true only once the first line matched.
TraceIniLoad DecodeTraceIni(const std::string& text, TraceSettings& settings) {
    TraceIniLoad result;
    result.opened = true;
    Lines in;
    for (std::string& line : Split(text, '\n')) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        in.lines.push_back(line);
    }
    // A text that ends with its last line's end has no further line after it.
    if (!in.lines.empty() && in.lines.back().empty())
        in.lines.pop_back();
    if (in.Take() != "[Kelo Servo]")
        return result;
    const std::string versionLine = in.Take();
    // For "[0005]" the size is 6 and character 4 is '5', so the version is 5; a line of five
    // characters or fewer gives 0.
    result.version = versionLine.size() > 5 ? HexCharToInt(versionLine[4]) : 0;
    TraceSettings s = settings;
    // The "[bsetok]" line is skipped without being checked.
    in.Take();
    s.valid = in.Int() != 0 ? 1 : 0;
    for (int& code : s.dioCodes)
        code = in.Int();
    in.Bounded(s.points, 1, kMaxPoints);
    in.Bounded(s.triggerEdge, 0, 2);
    s.carried = in.Int();
    in.Bounded(s.interval, 1, 1250);
    in.Bounded(s.triggerSource, 0, 16);
    // triggerLevel and carried are taken without a range check.
    s.triggerLevel = in.Int();
    in.Bounded(s.traceMode, -1, 2);
    in.Bounded(s.triggerPosition, 0, 51);
    in.Bounded(s.timeBase, 1, 1250 * 10000);
    for (int k = 0; k < 4; ++k)
        in.Bounded(s.sources[k], 0, kLastSource);
    for (int k = 0; k < 4; ++k)
        in.Bounded(s.colorIndices[k], 0, 14);
    if (!in.AtEnd() && result.version > 1)
        for (int k = 0; k < 4; ++k)
            in.Bounded(s.scaleSelections[k], -1, kLastScaleEntry);
    // A file older than version 3, or one that ends before this point, gets the fixed sources and
    // colour indices for channels 5..8 below.
    if (!in.AtEnd() && result.version >= 3) {
        for (int k = 4; k < 8; ++k)
            in.Bounded(s.sources[k], 0, kLastSource);
        for (int k = 4; k < 8; ++k)
            in.Bounded(s.colorIndices[k], 0, 14);
        for (int k = 4; k < 8; ++k)
            in.Bounded(s.scaleSelections[k], -1, kLastScaleEntry);
        // 32-bit sources take two channels' room: channels 7 and 8 cannot carry them.
        for (int k : {6, 7})
            if (IsWideSource(s.sources[k]))
                s.sources[k] = 0;
    } else {
        s.sources[4] = 6;
        s.sources[5] = 7;
        s.sources[6] = 36;
        s.sources[7] = 37;
        s.colorIndices[4] = 4;
        s.colorIndices[5] = 5;
        s.colorIndices[6] = 12;
        s.colorIndices[7] = 14;
    }
    if (result.version > 3) {
        for (COLORREF& colour : s.colors)
            in.Colour(colour);
    } else {
        // Before version 4 the file holds no colours, so each one is derived from its channel's
        // colour index.
        for (int k = 0; k < 8; ++k)
            s.colors[k] = ChannelColor(static_cast<unsigned>(s.colorIndices[k]));
    }
    if (!in.AtEnd() && result.version > 4) {
        // Skips the "[CurserSet]" line.
        in.Take();
        for (int k = 0; k < 4; ++k) {
            s.cursorColorUsed[k] = in.Int() != 0 ? 1 : 0;
            in.Colour(s.cursorColors[k]);
        }
    }
    settings = s;
    result.recognised = true;
    result.refusedLines = in.refused;
    return result;
}

std::string RefusedTraceIniText(const TraceIniLoad& load) {
    if (load.refusedLines.empty())
        return {};
    std::string lines;
    for (int line : load.refusedLines)
        lines += (lines.empty() ? "" : ", ") + std::to_string(line);
    return "trace.ini: line" + std::string(load.refusedLines.size() > 1 ? "s " : " ") + lines + " hold" +
           (load.refusedLines.size() > 1 ? "" : "s") +
           " a value the trace set-up cannot take; the set-up keeps its own there.";
}

TraceIniLoad LoadTraceIni(const std::string& path, TraceSettings& settings) {
    std::string text;
    try {
        CFile file(path, CFile::modeRead | CFile::typeBinary);
        // 78 short lines; a larger file is no settings file and is not read into memory.
        if (file.GetLength() > TraceIniMaxBytes) {
            TraceIniLoad tooLarge;
            tooLarge.opened = true;
            return tooLarge;
        }
        text.resize(static_cast<size_t>(file.GetLength()));
        // The string is cut to the bytes Read actually returned.
        text.resize(file.Read(text.data(), text.size()));
    } catch (const CFileException&) {
        // A file that cannot be opened or read gives a default load with opened false.
        return {};
    }
    return DecodeTraceIni(text, settings);
}

bool SaveTraceIni(const std::string& path, const TraceSettings& settings, std::string* error) {
    return ReplaceFileContents(path, EncodeTraceIni(settings), error);
}
