// The online editor's selection file (.onp). Codes taken from a file are rows the editor can show,
// and a saved selection reads back the same.
#include "tests/fuzz/FuzzSupport.h"

#include "online/OnlineSelection.h"

namespace {

// Whether the header or one of the eight rows runs past the line cap before its line feed (a CR
// counts as a byte of the line); what follows the ninth line is never read.
bool HasOverlongLine(const std::uint8_t* data, std::size_t size) {
    std::size_t length = 0;
    int ended = 0;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == '\n') {
            if (++ended > OnlineRowCount)
                return false;
            length = 0;
        } else if (++length > OnlineFileLineCap) {
            return true;
        }
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = FuzzInputFile(data, size, "input.onp");
    const OnlineFileRead read = ReadOnlineParameterFile(path);
    // A written file is refused exactly when a line it is read up to runs past the cap.
    const bool overlong = HasOverlongLine(data, size);
    FuzzCheck((read.status == OnlineFileStatus::Unreadable) == overlong,
              overlong ? "a file with an overlong line is not refused"
                       : "a written file reads as unreadable");
    FuzzCheck(read.status != OnlineFileStatus::Unreadable || !read.error.empty(),
              "a refusal without its reason");
    FuzzCheck((read.status == OnlineFileStatus::Empty) == (size == 0), "an empty file is not told apart");
    if (read.status != OnlineFileStatus::Loaded)
        return 0;
    for (const std::string& code : read.codes)
        FuzzCheck(code.size() <= OnlineFileMaxLine && code.find('\n') == std::string::npos,
                  "a row code longer than a line or holding a line end");

    const std::string saved = FuzzScratchPath("saved.onp");
    FuzzCheck(WriteOnlineParameterFile(saved, read.codes), "a selection could not be saved");
    const OnlineFileRead again = ReadOnlineParameterFile(saved);
    FuzzCheck(again.status == OnlineFileStatus::Loaded && again.codes == read.codes,
              "a saved selection reads back with other codes");
    return 0;
}
