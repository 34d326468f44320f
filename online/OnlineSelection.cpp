#include "online/OnlineSelection.h"

#include "framework/core/File.h"
#include "framework/core/Format.h"

OnlineCodes OnlineSelection{};

bool IsOnlineParameterPath(std::string_view path) {
    return path.size() >= 3 && ToUpper(path.substr(path.size() - 3)) == "ONP";
}

std::string OnlineParameterText(const OnlineCodes& codes) {
    std::string text = std::string(OnlineParameterHeader) + "\r\n";
    for (const std::string& code : codes)
        text += code + "\r\n";
    return text;
}

namespace {

// Collects the header and the eight code lines from bytes fed in pieces.
class SelectionLines {
public:
    // False once the ninth line has ended (nothing after it is needed) or a line ran past its cap.
    bool Feed(std::string_view bytes) {
        for (char c : bytes) {
            seen_ = true;
            if (c == '\n') {
                EndLine();
                if (ended_ > OnlineRowCount)
                    return false;
                continue;
            }
            if (++length_ > OnlineFileLineCap) {
                overlong_ = true;
                return false;
            }
            if (text_.size() <= OnlineFileMaxLine + 1) {
                // One character past the longest code (and its CR) is enough to know it is none.
                text_.push_back(c);
            }
        }
        return true;
    }
    std::optional<OnlineCodes> Finish() {
        if (!seen_)
            return std::nullopt;
        if (ended_ <= OnlineRowCount)
            EndLine();
        return codes_;
    }
    bool Overlong() const { return overlong_; }

private:
    void EndLine() {
        if (!text_.empty() && text_.back() == '\r')
            text_.pop_back();
        if (ended_ > 0 && text_.size() <= OnlineFileMaxLine)
            codes_[static_cast<std::size_t>(ended_ - 1)] = text_;
        ++ended_;
        text_.clear();
        length_ = 0;
    }

    OnlineCodes codes_{};
    std::string text_;
    std::size_t length_ = 0; // bytes of the line being read, kept or not
    bool overlong_ = false;
    int ended_ = 0; // lines ended so far; the first is the header
    bool seen_ = false;
};

} // namespace

OnlineFileRead ReadOnlineParameterFile(const std::string& path) {
    OnlineFileRead result;
    CFile file;
    CFileException error;
    if (!file.Open(path, CFile::modeRead | CFile::typeBinary, &error)) {
        result.error = error.what();
        return result;
    }
    SelectionLines lines;
    char buffer[4096];
    try {
        for (;;) {
            const std::size_t got = file.Read(buffer, sizeof buffer);
            if (got == 0 || !lines.Feed(std::string_view(buffer, got)))
                break;
        }
    } catch (const CFileException& e) {
        file.Abort();
        result.error = e.what();
        return result;
    }
    file.Abort();
    if (lines.Overlong()) {
        result.error =
            Format("A line runs past %zu bytes: this is no parameter selection file.", OnlineFileLineCap);
        return result;
    }
    const std::optional<OnlineCodes> codes = lines.Finish();
    result.status = codes ? OnlineFileStatus::Loaded : OnlineFileStatus::Empty;
    if (codes)
        result.codes = *codes;
    return result;
}

bool WriteOnlineParameterFile(const std::string& path, const OnlineCodes& codes, std::string* error) {
    return ReplaceFileContents(path, OnlineParameterText(codes), error);
}
