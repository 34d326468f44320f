#pragma once
// The parameter editor's changed marks shared with the tools that fill the document's values (the
// setup wizard's Finish and its write, the online notch window's Parameter Set): one flag per
// parameter index (group base + number - 1, Cn001 at 0). A flag says the tool changed the document's
// value either as an edit still to be written (the editor shows it green) or to what the
// drive holds (the editor takes any edit mark off). The editor takes the flags over and clears them.
#include <array>
#include <string>
#include <string_view>

class ParameterChangedFlags {
public:
    static constexpr int Groups = 19;
    static constexpr int Size = Groups * 100;

    // Marks the code's value as an edit still to be written, or clears its flag; a code outside the
    // table changes nothing.
    void Set(std::string_view code, bool changed = true);
    bool IsSet(std::string_view code) const;
    // Marks the code's value as the drive's (the tool wrote it there or read it from there).
    void SetOnDrive(std::string_view code);
    bool IsOnDrive(std::string_view code) const;
    // By table index (group base + number - 1); false beyond the table.
    void SetIndex(int index, bool changed = true);
    bool IsSetIndex(int index) const;
    bool IsOnDriveIndex(int index) const;
    // The index of a code in the table, or -1; the code at an index, or "" for one that names none.
    static int IndexOf(std::string_view code);
    static std::string CodeOf(int index);
    void ClearAll() { flags_.fill(0); }
    // Whether any flag, of either kind, is set.
    bool Any() const;

private:
    static constexpr int Edited = 1;
    static constexpr int OnDrive = -1;
    std::array<int, Size> flags_{};
};

// The program's one table.
ParameterChangedFlags& ChangedParameters();
