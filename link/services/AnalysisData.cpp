// The analysis measurement's record format, and the two register services of the measurement.
#include "link/services/AnalysisData.h"

#include "catalogue/RegisterMap.h"
#include "framework/core/Format.h"
#include "link/InternalCode.h"
#include "link/LinkState.h"
#include "link/services/RegisterServices.h"
#include "link/services/RunTakeBack.h"

#include <algorithm>
#include <string_view>

// Block n's base is b = 0x1040 + 256 n: for n = 2, b = 0x1240 and the addresses are 0x5080,
// 0x1200, 0x1240, 0x1280, 0x12C0. The first address repeats every four blocks.
std::array<uint16_t, 5> AnalysisBlockAddresses(int block) {
    const int base = 0x1040 + 256 * block;
    return {static_cast<uint16_t>(0x5000 + 0x40 * (block % 4)), static_cast<uint16_t>(base - 0x40),
            static_cast<uint16_t>(base), static_cast<uint16_t>(base + 0x40),
            static_cast<uint16_t>(base + 0x80)};
}

// The string is cut to exactly AnalysisRequestLength characters, whatever the builder leaves in
// the buffer after them.
std::string AnalysisBlockRequest(int block) {
    const std::array<uint16_t, 5> addresses = AnalysisBlockAddresses(block);
    char request[AnalysisRequestLength + 1] = {};
    CInternalCode::BuildReadWords(request, 5, addresses.data());
    return std::string(request, AnalysisRequestLength);
}

// With 8 words read and a first word of 0x12 the line is "8/1024--->(0012H)"; the cast to unsigned
// prints -2 as FFFFFFFE.
std::string AnalysisProgressLine(int wordsRead, int firstWord) {
    return Format("%d/1024--->(%04XH)", wordsRead, static_cast<unsigned>(firstWord));
}

// Recomputes the checksum of the first 21 characters in a copy; the record holds only if both of
// its own last two characters match.
static bool RecordChecksumHolds(const char* record) {
    char text[AnalysisRecordLength + 1] = {};
    std::copy(record, record + AnalysisRecordLength - 2, text);
    CInternalCode::AppendChecksum(text, AnalysisRecordLength - 2);
    return text[AnalysisRecordLength - 2] == record[AnalysisRecordLength - 2] &&
           text[AnalysisRecordLength - 1] == record[AnalysisRecordLength - 1];
}

int DecodeAnalysisBlock(const char* reply, int block, AnalysisWords& words,
                        const std::function<void(int wordsRead, int firstWord)>& onRecord) {
    for (int r = 0; r < AnalysisRecordsPerBlock; ++r) {
        // Records lie back to back in the reply, 23 characters each, so record 3 starts at offset
        // 69.
        const char* record = reply + r * AnalysisRecordLength;
        // Word 1 (the sample number) is not kept, but a record whose digits are not all hex is no
        // record, whatever its byte sum.
        if (record[0] != '%' || !RecordChecksumHolds(record) ||
            HexWordValue(std::string_view(record + 1, 4)) < 0)
            return r;
        // All four words are parsed before any is stored, so a record with one bad group leaves
        // none of its words in words.
        int values[4];
        for (int g = 0; g < 4; ++g) {
            const int value = HexWordValue(std::string_view(record + 5 + 4 * g, 4));
            if (value < 0)
                return r;
            // The cast keeps the low 16 bits as signed: "FFFE" gives 65534, stored as -2.
            values[g] = static_cast<int16_t>(value);
        }
        // In block 2, group 1 of record 5 lands at 512 + 64 + 5 = 581, which is register 0x1245
        // less 0x1000.
        for (int g = 0; g < 4; ++g)
            words[256 * block + 64 * g + r] = values[g];
        if (onRecord)
            onRecord(4 * (AnalysisRecordsPerBlock * block + r + 1), values[0]);
    }
    return -1;
}

// ---- The register services of the measurement ---------------------------------------------------

std::optional<int> CRegisterServices::StartAnalysisMeasurement(int excitation, int loadTorque,
                                                               CRunTakeBack* takeBack) {
    // The four setup writes go straight to the drive, not through the take-back. The first failure
    // ends the start with nothing, and earlier writes stay in place.
    if (!WriteDriveRegister(0x1603, excitation) || !WriteDriveRegister(0x1606, 0) ||
        !WriteDriveRegister(0x1605, 0) || !WriteDriveRegister(0x1601, loadTorque))
        return std::nullopt;
    const std::optional<int> jogSpeed = ReadDriveRegister(0x0201);
    if (!jogSpeed)
        return std::nullopt;
    // A take-back gets the value to put back: the jog speed read before for 0x0201, 0 for the
    // others. Without a take-back, a nonzero write result counts as success.
    const auto write = [&](int address, int value, int back) {
        return takeBack ? takeBack->Write(*this, address, value, back)
                        : WriteDriveRegister(address, value) != 0;
    };
    if (!write(0x0201, 0, *jogSpeed) || !write(0x1803, 1, 0) || !write(0x170E, 1, 0) || !write(0x1602, 1, 0))
        return std::nullopt;
    return jogSpeed;
}

AnalysisReadResult CRegisterServices::ReadAnalysisData(AnalysisWords& words,
                                                       const AnalysisReadDisplay& display) {
    AnalysisReadResult result;
    if (!ConnectedFlag)
        return result;
    if (display.beginWaitCursor)
        display.beginWaitCursor();
    // Ends the cursor on every way out of the read.
    struct CursorEnd {
        const AnalysisReadDisplay& display;
        ~CursorEnd() {
            if (display.restoreWaitCursor)
                display.restoreWaitCursor();
        }
    } cursorEnd{display};
    char reply[AnalysisReplyLength + 1] = {};
    for (int block = 0; block < AnalysisBlockCount; ++block) {
        const std::string request = AnalysisBlockRequest(block);
        // A failed block read returns ok false without badRecord; the words of earlier blocks stay
        // filled.
        if (ReadRecordBlock(request.data(), AnalysisRequestLength, reply, AnalysisReplyLength) == 0)
            return result;
        const int bad = DecodeAnalysisBlock(reply, block, words, [&](int wordsRead, int firstWord) {
            result.lastProgress = AnalysisProgressLine(wordsRead, firstWord);
            if (display.record)
                display.record(result.lastProgress);
        });
        if (bad >= 0) {
            result.badRecord = true;
            return result;
        }
    }
    // The words are complete here; ok is true even when this read fails and sampleFrequency stays
    // empty.
    result.sampleFrequency = ReadDriveRegister(0x1607);
    result.ok = true;
    return result;
}
