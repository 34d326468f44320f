/*
 * Stores a table of AddressRowCount address and value pairs in a file: a header text line ended by
 * LF, then each pair as two little-endian 32-bit integers. ReadAddressList reports a status and
 * leaves the caller's rows alone on failure; LoadAddressList turns that status into the user's
 * message. The remaining functions parse and format table cells, and pass the rows to caller-given
 * read and write functions, where address 0 marks a row that is skipped.
 */
#include "paramedit/AddressListFile.h"

#include "framework/core/File.h"
#include "framework/core/Format.h"
#include "paramedit/EditorFiles.h"
#include "valueedit/ValueText.h"

#include <cstdint>

namespace {

// Least significant byte first: for example, -1 gives four 0xFF bytes, and 0x1101 gives 01 11 00
// 00.
void PutInt(std::string& out, int value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((bits >> (8 * i)) & 0xFF);
}

int GetInt(const unsigned char* bytes) {
    // The reverse of PutInt. For example, the bytes 01 00 00 80 give 0x80000001, which is
    // -2147483647.
    const std::uint32_t bits =
        static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
        static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
    return static_cast<int>(static_cast<std::int32_t>(bits));
}

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Reads up to count bytes; fewer only at the end of the file.
std::size_t ReadFully(CFile& file, void* data, std::size_t count) {
    auto* bytes = static_cast<unsigned char*>(data);
    std::size_t done = 0;
    while (done < count) {
        const std::size_t part = file.Read(bytes + done, count - done);
        // A read of 0 bytes is taken as the end of the file.
        if (part == 0)
            break;
        done += part;
    }
    return done;
}

} // namespace

std::string AddressListBytes(const AddressRows& rows, const std::string& header) {
    // A header that itself contains an LF would end the header line early when the file is read
    // back.
    std::string bytes = header + '\n';
    for (int k = 0; k < AddressRowCount; ++k) {
        PutInt(bytes, rows.address[static_cast<std::size_t>(k)]);
        PutInt(bytes, rows.value[static_cast<std::size_t>(k)]);
    }
    return bytes;
}

bool WriteAddressList(const std::string& path, const AddressRows& rows, const std::string& header,
                      std::string* error) {
    const std::string bytes = AddressListBytes(rows, header);
    return WriteNewFile(
        path, [&](CFile& file) { file.Write(bytes.data(), bytes.size()); }, error);
}

AddressListRead ReadAddressList(const std::string& path, AddressRows& rows, std::string* error) {
    // The reason is stored only when the caller passed an error string; the status is returned
    // either way.
    const auto fail = [error](AddressListRead result, const std::string& why) {
        if (error)
            *error = why;
        return result;
    };
    CFile file;
    CFileException fileError;
    if (!file.Open(path, CFile::modeRead | CFile::typeBinary, &fileError))
        return fail(AddressListRead::CannotOpen, fileError.what());
    try {
        // The header line, read a byte at a time up to the first LF and never past its cap.
        std::size_t headerBytes = 0;
        bool lineEnd = false;
        char c = 0;
        // The header's text is neither kept nor checked; only its length matters.
        while (ReadFully(file, &c, 1) == 1) {
            if (c == '\n') {
                lineEnd = true;
                break;
            }
            if (++headerBytes > AddressListHeaderCap)
                return fail(AddressListRead::Malformed, "The header line of \"" + path + "\" is too long.");
        }
        // Only a file with no bytes at all is Empty. A file holding just an LF passes this point
        // and is then reported Malformed for lacking its pairs.
        if (!lineEnd && headerBytes == 0)
            return fail(AddressListRead::Empty, "\"" + path + "\" is empty.");
        unsigned char pairs[AddressRowCount * 8];
        // Exactly AddressRowCount*8 bytes are read, and anything after them is ignored.
        if (ReadFully(file, pairs, sizeof pairs) != sizeof pairs)
            return fail(AddressListRead::Malformed, "\"" + path + "\" ends before its ten address pairs.");
        AddressRows read;
        for (int k = 0; k < AddressRowCount; ++k) {
            read.address[static_cast<std::size_t>(k)] = GetInt(pairs + 8 * k);
            read.value[static_cast<std::size_t>(k)] = GetInt(pairs + 8 * k + 4);
        }
        // The caller's rows change only here, after every pair has been read.
        rows = read;
    } catch (const CFileException& e) {
        // A read error is reported as CannotOpen, the same status as a failed open.
        return fail(AddressListRead::CannotOpen, e.what());
    }
    return AddressListRead::Loaded;
}

bool LoadAddressList(const std::string& path, AddressRows& rows) {
    switch (ReadAddressList(path, rows)) {
    case AddressListRead::Loaded:
        return true;
    case AddressListRead::CannotOpen:
        ShowCannotOpenFile(path);
        return false;
    case AddressListRead::Malformed:
        ShowUnexpectedFileFormat();
        return false;
    // An empty file shows no message, but the load still counts as failed.
    case AddressListRead::Empty:
        return false;
    }
    return false;
}

bool IsAddressListPath(const std::string& path) {
    return path.size() >= 3 && ToUpper(path.substr(path.size() - 3)) == "ADR";
}

std::optional<int> ParseAddressValue(const std::string& text, bool hex) {
    // An empty cell counts as 0.
    if (text.empty())
        return 0;
    if (hex) {
        // Hex text may have at most eight digits and no prefix or sign, so "0x1F" or "-1" is
        // refused.
        if (text.size() > 8)
            return std::nullopt;
        for (char c : text)
            if (!IsHexDigit(c))
                return std::nullopt;
        return HexToInt(text);
    }
    int value = 0;
    if (CheckDecimalText(text, &value) != EntryCheck::Ok)
        return std::nullopt;
    return value;
}

bool ParseAddressValues(const std::array<std::string, AddressRowCount>& cells, bool hex,
                        std::array<int, AddressRowCount>& values, int* badRow) {
    // Parsed into a local array, so values stays untouched on failure. badRow is 1-based.
    std::array<int, AddressRowCount> parsed{};
    for (int k = 0; k < AddressRowCount; ++k) {
        const auto value = ParseAddressValue(cells[static_cast<std::size_t>(k)], hex);
        if (!value) {
            if (badRow)
                *badRow = k + 1;
            return false;
        }
        parsed[static_cast<std::size_t>(k)] = *value;
    }
    values = parsed;
    return true;
}

std::string InvalidAddressValueText(int row, bool hex) {
    return Format("The value of row %d is not a %s number!", row, hex ? "hexadecimal" : "decimal");
}

bool AddressValueFits(int value) {
    return value >= AddressValueMin && value <= AddressValueMax;
}

std::string AddressValueOutOfRangeText(int row, bool hex) {
    // The hex range shown is always 0000~FFFF, while the decimal range comes from AddressValueMin
    // and AddressValueMax.
    return Format("The value of row %d is out of range!\n\n(%s)", row,
                  hex ? "0000~FFFF" : Format("%d~%d", AddressValueMin, AddressValueMax).c_str());
}

std::string AddressCellText(int address) {
    // At least four upper-case hex digits, more when needed: 255 gives "00FF" and 0x1101 gives
    // "1101".
    return Format("%.4X", static_cast<unsigned>(address));
}

std::string AddressValueText(int value, bool hex) {
    return hex ? Format("%.4X", static_cast<unsigned>(value)) : Format("%d", value);
}

std::array<std::optional<int>, AddressRowCount>
ReadAddressRows(const std::array<int, AddressRowCount>& addresses,
                const std::function<std::optional<int>(int address)>& read) {
    std::array<std::optional<int>, AddressRowCount> values;
    // Rows with address 0 are not read and stay empty in the result.
    for (std::size_t k = 0; k < values.size(); ++k)
        if (addresses[k] != 0)
            values[k] = read(addresses[k]);
    return values;
}

int WriteAddressRows(const AddressRows& rows, const std::function<bool(int address, int value)>& write) {
    // Stops at the first failed write and returns its 1-based row; rows after it are not written.
    // A return of 0 means every row with a non-zero address was written.
    for (int k = 0; k < AddressRowCount; ++k) {
        const int address = rows.address[static_cast<std::size_t>(k)];
        if (address == 0)
            continue;
        if (!write(address, rows.value[static_cast<std::size_t>(k)]))
            return k + 1;
    }
    return 0;
}

std::string AddressWriteFailedText(int row) {
    return Format("写入第%d个参数失败", row);
}
