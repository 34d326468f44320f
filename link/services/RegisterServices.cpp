/*
 * Implements the register services. Single exchanges build a frame, send it with SendCommand and
 * decode the hex words of the reply. Modbus reads and writes go to the drive at StationNumber.
 * Long transfers of the memory image, digital I/O contacts and path planning run item by item
 * through RunTransfer, under a CTransferPass that carries progress, cancel and failure reporting.
 * Each single exchange checks LinkUp first and returns nullopt or 0 without touching the line.
 * Transfers check ConnectedFlag and the document first. A parameter code is turned into a register
 * through RefOf and RegisterOf, and double-word parameters take the 32-bit paths.
 */
#include "link/services/RegisterServices.h"

#include "catalogue/KeloServoDoc.h"
#include "catalogue/ParamAttributes.h"
#include "catalogue/ParamCode.h"
#include "catalogue/RegisterMap.h"
#include "framework/core/Format.h"
#include "framework/core/MessageSeam.h"
#include "link/LinkState.h"
#include "link/SerialExt.h"
#include "link/services/LineOwner.h"
#include "link/services/TransferPass.h"

#include <array>
#include <chrono>
#include <optional>
#include <thread>

// While set, SendFixedCommandFrame refuses with a message box.
std::atomic<int> ServoOnFlag{0};
// Any count above zero makes LineBusy true.
std::atomic<int> AcquisitionThreadCount{0};

namespace {

constexpr const char* kErrorWord = "Error";
constexpr const char* kCommunicationCaption = "Communication Message";
constexpr const char* kCommunicateError = "Communicate Error!";
constexpr const char* kWriteCaption = "Write Message";
constexpr const char* kWriteSuccess = "Write successfully!!";
constexpr const char* kRestartNotice =
    "Please restart the Servo drive! ! \n(After turning off the power, re-enter the power.)";
constexpr const char* kFilterNotWritten = "Filter parameters not written: ";
constexpr const char* kServoOnRefusal = "System Servo ON!\nPlease Servo Off again!";
constexpr const char* kDioReadStep = "Read Digital Input/Output Contact planning parameters: ";
constexpr const char* kDioWriteStep = "Write Digital Input/Output Contact planning parameters: ";
constexpr const char* kPathReadStep = "Read Internal Position Command path planning parameters: ";
constexpr const char* kPathWriteStep = "Write Internal Position Command path planning parameters: ";

// A memory image word is read here once the select write for that word was answered.
constexpr int kMemoryImageReadRegister = 0x1716;
constexpr int kAnalysisStateRegister = 0x1602;
// The contact block word for Hn number n is read at kDioBlockBase + n.
constexpr int kDioBlockBase = 0x1A00;
constexpr int kPathPlanningModbusBase = 0x0300;
// In Modbus mode Hn number n is written at kHnModbusBase + n.
constexpr int kHnModbusBase = 0x0500;

// The drive's fixed command frame (sent with the servo off, e.g. after a factory reset).
constexpr unsigned char kFixedFrame[11] = {0x50, 0x05, 0x07, 0x09, 0x03, 0x07, 0x87, 0x83, 0x89, 0x87, 0x85};
// The same limit serves the wait for the port mutex and the write itself.
constexpr unsigned kFixedFrameTimeoutMs = 500;
// The pause after the frame is this many of the port's gaps: with a 4 ms gap it is 12 ms.
constexpr unsigned kFixedFramePauseGaps = 3;

// A parameter as the register map knows it.
struct ParamRef {
    char letter = 0;
    int number = 0;
    int index = 0;
};

// The group letter, the number and the global index of a code. An index of 0 or less marks a code
// the map cannot place.
ParamRef RefOf(std::string_view code) {
    return {ParamGroupLetter(code), ParamNumber(code), ParamIndexFromCode(code)};
}

// The register of a parameter; nothing for a code that is too short or names no group (its number
// alone must not pick some other parameter's register) and for a parameter without a register.
std::optional<uint16_t> RegisterOf(const ParamRef& p) {
    if (p.index <= 0)
        return std::nullopt;
    return ParameterRegisterAddress(p.letter, p.number, p.index);
}

// Every success box carries the warning icon. The restart text is added only for writes that need
// it.
void ShowWriteSuccess(bool restart) {
    std::string text = kWriteSuccess;
    if (restart)
        text += std::string("\n\n") + kRestartNotice;
    ShowMessage(text, kWriteCaption, MB_OK | MB_ICONWARNING);
}

std::optional<uint16_t> HnRegister(int number) {
    return ParameterRegisterAddress('H', number, GroupHn * 100 + number);
}

std::string HnCode(int number) {
    // Number 3 gives "Hn603".
    return Format("Hn6%02d", number);
}

std::string PathPlanningCode(int item) {
    // Items 0 and 1 are Pn3xx codes and the others Pn4xx, each with the number PathPlanningNumber
    // gives.
    return Format(item < 2 ? "Pn3%02d" : "Pn4%02d", CRegisterServices::PathPlanningNumber(item));
}

// The Modbus register of a path-planning item. Only the two Pn3 words have one of their own: the
// drive's 0x0300 + number of a Pn4xx item is the register of the Pn3xx parameter of that number
// (Pn401 would land on Pn301).
std::optional<int> PathPlanningModbusRegister(int item) {
    if (item >= 2)
        return std::nullopt;
    return kPathPlanningModbusBase + CRegisterServices::PathPlanningNumber(item);
}

// The first item the link cannot reach in its protocol, or -1: in Modbus mode the targets have no
// register, and a transfer that cannot be whole sends nothing.
int FirstUnreachablePathItem() {
    // Outside Modbus mode nothing is unreachable. In it, every item from 2 on lacks a register, so
    // with more than two items the answer is 2.
    if (!ModbusMode)
        return -1;
    for (int item = 0; item < CRegisterServices::PathPlanningItemCount; ++item)
        if (!PathPlanningModbusRegister(item))
            return item;
    return -1;
}

} // namespace

// Only these addresses are sign-extended by ReadDriveRegister. Any other word stays 0..65535.
bool IsSignedRegister(int address) {
    switch (address) {
    case 0x0201:
    case 0x0601:
    case 0x0905:
    case 0x0906:
    case 0x0C1C:
        return true;
    default:
        return false;
    }
}

// With a shared keeper ownStops_ stays empty and Stops refers to the shared one. Otherwise Stops
// refers to a keeper made for this object.
CRegisterServices::CRegisterServices(CStopKeeper* sharedStops)
    : ownStops_(sharedStops ? nullptr : std::make_unique<CStopKeeper>(*this)),
      Stops(sharedStops ? *sharedStops : *ownStops_) {}
CRegisterServices::~CRegisterServices() = default;

bool CRegisterServices::LineBusy() const {
    // The line counts as busy while a view transfer runs, an acquisition thread exists, or the
    // watched owner's re-check probe is out.
    return ViewBusyFlag != 0 || AcquisitionThreadCount.load() > 0 ||
           (watchedLine_ && watchedLine_->ProbeOut());
}

std::string CRegisterServices::FailureText(const std::string& step) {
    return std::string(kErrorWord) + ":\n\n" + step;
}

void CRegisterServices::ShowFailureBox(const std::string& detail) {
    ShowMessage(FailureText(detail), kCommunicationCaption, MB_OK | MB_ICONSTOP);
}

int CRegisterServices::PathPlanningNumber(int item) {
    return MapPositionIndex(item);
}

// --- Exchanges ----------------------------------------------------------------------------------

bool CRegisterServices::ReadWords(const char* request, int requestLength, int words, int* values) {
    char reply[64] = {};
    // Each word comes as four hex characters after one leading character: one word expects 7
    // characters, two words 11.
    const int expected = 3 + 4 * words;
    if (SendCommand(request, requestLength, reply, expected) != ReplyRead)
        return false;
    for (int i = 0; i < words; ++i) {
        // A word that is not valid hex fails the whole read, and values already written to the
        // array stay.
        int word = HexWordValue(std::string_view(reply + 1 + 4 * i, 4));
        if (word < 0)
            return false;
        values[i] = word;
    }
    return true;
}

bool CRegisterServices::SendWrite(const char* request, int requestLength) {
    char reply[8] = {};
    // A write is good only when the single reply character is the written answer.
    return SendCommand(request, requestLength, reply, 1) == ReplyWritten;
}

bool CRegisterServices::ModbusReadRegister(int address, int asciiFlag, int& word) {
    uint16_t value = 0;
    if (ReadHoldingRegisters(StationNumber, address, 1, asciiFlag, &value) != ModbusGood)
        return false;
    word = value;
    return true;
}

bool CRegisterServices::ModbusWriteRegister(int address, int value) {
    return WriteSingleRegister(StationNumber, address, value, ModbusAsciiFlag) == ModbusGood;
}

// --- Single registers and parameters ------------------------------------------------------------

std::optional<int> CRegisterServices::ReadRegisterWord(int address) {
    if (!LinkUp())
        return std::nullopt;
    char request[8];
    BuildReadWord(request, static_cast<uint16_t>(address));
    int word = 0;
    if (!ReadWords(request, 8, 1, &word))
        return std::nullopt;
    return word;
}

std::optional<int> CRegisterServices::ReadDriveRegister(int address) {
    const std::optional<int> word = ReadRegisterWord(address);
    if (!word)
        return std::nullopt;
    // Register 0x0201 reading 0xFFFF gives -1. An unsigned register gives 65535.
    return IsSignedRegister(address) ? static_cast<int16_t>(*word) : *word;
}

std::optional<int> CRegisterServices::ReadDriveRegister16(int address) {
    const std::optional<int> word = ReadRegisterWord(address);
    if (!word)
        return std::nullopt;
    // Every word is sign-extended here, whatever the register.
    return static_cast<int16_t>(*word);
}

std::optional<int> CRegisterServices::ReadDriveRegister32(int address) {
    if (!LinkUp())
        return std::nullopt;
    // The high word's address goes first; the reply carries the words in that order.
    const uint16_t addresses[2] = {static_cast<uint16_t>(address + 1), static_cast<uint16_t>(address)};
    char request[12];
    BuildReadWords(request, 2, addresses);
    int words[2] = {};
    if (!ReadWords(request, 12, 2, words))
        return std::nullopt;
    // With words 0x0001 and 0x0002 the result is 65538, and 0xFFFF, 0xFFFF gives -1.
    return static_cast<int32_t>((static_cast<uint32_t>(words[0]) << 16) | static_cast<uint32_t>(words[1]));
}

std::optional<int> CRegisterServices::ReadDriveParameter(std::string_view code) {
    if (!LinkUp())
        return std::nullopt;
    const ParamRef p = RefOf(code);
    const std::optional<uint16_t> address = RegisterOf(p);
    if (!address)
        return std::nullopt; // no register: nothing to ask the drive
    // A double-word parameter returns the 32-bit value as read, without conversion.
    if (IsDoubleWordParameter(p.letter, p.number, p.index))
        return ReadDriveRegister32(*address);
    const std::optional<int> word = ReadDriveRegister16(*address);
    if (!word)
        return std::nullopt;
    // The word is sign-extended and then converted with the parameter's letter, number and index.
    return ConvertRawParameterValue(p.letter, p.number, static_cast<int16_t>(*word), p.index);
}

std::optional<int> CRegisterServices::ReadParameterByGroup(char group, int number) {
    if (!LinkUp())
        return std::nullopt;
    char request[8];
    BuildReadParam(request, group, number);
    int word = 0;
    if (!ReadWords(request, 8, 1, &word))
        return std::nullopt;
    // Only the low byte of the number is compared. These two group and number pairs are
    // sign-extended and every other one is not.
    const int n = number & 0xFF;
    const bool isSigned = (group == '5' && n == 0x36) || (group == '6' && n == 0xE4);
    return isSigned ? static_cast<int16_t>(word) : word;
}

std::optional<int> CRegisterServices::ReadParameterModbus(char letter, int number, int asciiFlag) {
    if (!LinkUp())
        return std::nullopt;
    const std::optional<uint16_t> address = GroupBlockBase(letter, number);
    if (!address)
        return std::nullopt; // a group without a Modbus block is never sent to some other address
    // Its one register holds the low word only: that is not the parameter's value.
    if (IsDoubleWordParameter(letter, number, 0))
        return std::nullopt;
    int word = 0;
    if (!ModbusReadRegister(*address, asciiFlag, word))
        return std::nullopt;
    // The Modbus path has no global index and passes 0 to the converter.
    return ConvertRawParameterValue(letter, number, static_cast<int16_t>(word), 0);
}

int CRegisterServices::PollAnalysisState() {
    // 0 means the read failed, 2 that the register reads 2, and 1 any other value.
    const std::optional<int> state = ReadDriveRegister(kAnalysisStateRegister);
    if (!state)
        return 0;
    return *state == 2 ? 2 : 1;
}

// The flag is accepted but not used.
int CRegisterServices::WriteDriveRegister(int address, int value, int /*flag*/) {
    if (!LinkUp())
        return 0;
    char request[12];
    BuildWriteWord(request, static_cast<uint16_t>(address), value);
    return SendWrite(request, 12) ? 1 : 0;
}

int CRegisterServices::WriteDriveRegister32(int address, int value) {
    if (!LinkUp())
        return 0;
    char request[20];
    // A double word goes out in one 20-byte frame at the parameter's address.
    BuildWriteDWord(request, static_cast<uint16_t>(address), value);
    return SendWrite(request, 20) ? 1 : 0;
}

int CRegisterServices::WriteDriveParameter(std::string_view code, int value, int flag) {
    if (!LinkUp())
        return 0;
    const ParamRef p = RefOf(code);
    const std::optional<uint16_t> address = RegisterOf(p);
    if (!address)
        return 0;
    if (IsDoubleWordParameter(p.letter, p.number, p.index))
        return WriteDriveRegister32(*address, value);
    return WriteDriveRegister(*address, value, flag);
}

int CRegisterServices::WriteParameterByGroup(char group, int number, int value, int hold) {
    // A nonzero hold or a zero group returns 0 with no exchange.
    if (!LinkUp() || hold != 0 || group == 0)
        return 0;
    char request[12];
    BuildWriteParam(request, group, number, value);
    return SendWrite(request, 12) ? 1 : 0;
}

int CRegisterServices::SendFixedCommandFrame() {
    if (!LinkUp())
        return 0;
    // With the servo on the frame is refused and the user told, before the port is touched.
    if (ServoOnFlag) {
        ShowMessage(kServoOnRefusal, kCommunicationCaption, MB_OK | MB_ICONSTOP);
        return 0;
    }
    // The drive sends no answer to this frame, so it goes out as a plain write; the port's mutex
    // keeps it from cutting into an exchange of a sampling thread.
    if (Port().PortMutex.Lock(kFixedFrameTimeoutMs)) {
        Write(kFixedFrame, static_cast<int>(sizeof kFixedFrame), nullptr, nullptr, kFixedFrameTimeoutMs);
        // Only a pause on the line ends a frame without an answer: a request that followed at once
        // would be taken as part of it and go unanswered. The line stays ours, silent, for a few
        // gaps (one gap is too close to the drive's own limit on a loaded machine).
        std::this_thread::sleep_for(std::chrono::milliseconds(kFixedFramePauseGaps * Port().GapMs()));
        Port().PortMutex.Unlock();
    }
    return 1;
}

// --- Long transfers -----------------------------------------------------------------------------

bool CRegisterServices::Cancelled() const {
    // Cancel comes from the global request or from the progress window's button.
    return CancelRequest != 0 || (Progress && Progress->CancelRequested());
}

void CRegisterServices::Pump() {
    if (PeekAndPump)
        PeekAndPump();
}

int CRegisterServices::RunTransfer(int resourceId, int count, int steps, bool cancelable, bool writes,
                                   const std::function<std::string(int)>& stepText,
                                   const std::function<bool(int)>& item) {
    // The pass is made first. A pass it refuses returns 0 before any progress window opens or any
    // exchange is made.
    CTransferPass pass(*this, {OwnerLife, Progress});
    if (pass.Refused())
        return 0;
    if (writes)
        pass.WritesDrive();
    // The bar spans count * steps and each item advances it by steps. Twelve contacts at 3 steps
    // span 36.
    pass.OpenProgress(resourceId, count * steps, std::string(), cancelable);
    for (int i = 0; i < count; ++i) {
        const std::string text = stepText(i);
        pass.SetText(text);
        // Cancel is checked after the step's text is shown and before each item, so the item under
        // way always finishes.
        if (pass.Cancelled())
            return 0;
        if (!item(i)) {
            // The flag stays up while the user reads the box, so the supervision keeps off the line
            // until the transfer has really ended.
            if (!pass.Cancelled())
                pass.Fail(text);
            return 0;
        }
        pass.Step(steps);
        // The pass's pump can end the transfer between items, which also returns 0.
        if (!pass.Pump())
            return 0;
    }
    return 1;
}

int CRegisterServices::ReadMemoryImage() {
    if (!ConnectedFlag || !Document)
        return 0;
    // The image is indexed flat from its first row, so word w is element w.
    int* image = Document->m_MemoryImage[0];
    return RunTransfer(
        RWProgressDialogResource, MemoryImageWords, 3, true, false,
        [](int word) { return Format("Reading date from Servo...: %04XH", word); },
        [&](int word) {
            char request[20];
            BuildMemoryImageSelect(request, word);
            // A word is read only once the drive has selected it.
            if (!SendWrite(request, 20) || Cancelled())
                return false;
            const std::optional<int> value = ReadRegisterWord(kMemoryImageReadRegister);
            if (!value)
                return false;
            // Words are stored as they arrive. A cancelled or failed read leaves the image partly
            // new.
            image[word] = *value;
            return true;
        });
}

int CRegisterServices::WriteMemoryImage() {
    if (!ConnectedFlag || !Document)
        return 0;
    const int* image = Document->m_MemoryImage[0];
    if (!RunTransfer(
            RWProgressDialogResource, MemoryImageWords, 3, true, true,
            [](int word) { return Format("Writing data to Servo...: %04XH", word); },
            [&](int word) {
                // The link is checked before each word, so a loss stops the writes at the next
                // word.
                if (!ConnectedFlag)
                    return false;
                char request[20];
                BuildMemoryImageWrite(request, word, image[word]);
                return SendWrite(request, 20);
            }))
        return 0;
    // The success and restart box comes only after every word was written.
    ShowWriteSuccess(true);
    return 1;
}

int CRegisterServices::ReadDioContacts(bool fromBlock) {
    if (!ConnectedFlag || !Document)
        return 0;
    std::array<int, DioContactCount> block{};
    const int read = RunTransfer(
        ProgressDialogResource, DioContactCount, 1, false, false,
        [](int i) { return kDioReadStep + HnCode(i + 1); },
        [&](int i) {
            const int n = i + 1;
            const std::optional<int> value = ReadDioContactWord(n, fromBlock);
            if (!value)
                return false;
            // Block words are collected and stored only whole. Parameter words go into the
            // document one by one as they arrive.
            if (fromBlock)
                block[static_cast<size_t>(i)] = *value;
            else
                Document->Value(DocHn, n) = *value;
            return true;
        });
    // The block describes the drive, not the user's parameters: it goes to the document's second Hn
    // array, and only whole.
    if (read && fromBlock)
        Document->SetDioContactFunctions(block);
    return read;
}

std::optional<int> CRegisterServices::ReadDioContactWord(int number, bool fromBlock) {
    // Both sources are read as 16-bit words and converted with the Hn parameter's index.
    const std::optional<uint16_t> address =
        fromBlock ? std::optional<uint16_t>(kDioBlockBase + number) : HnRegister(number);
    const std::optional<int> word = address ? ReadDriveRegister16(*address) : std::nullopt;
    if (!word)
        return std::nullopt;
    return ConvertRawParameterValue('H', number, static_cast<int16_t>(*word), GroupHn * 100 + number);
}

int CRegisterServices::ReadDioContactParameters() {
    return ReadDioContacts(false);
}

int CRegisterServices::ReadDioContactBlock() {
    return ReadDioContacts(true);
}

int CRegisterServices::WriteDioContactParameters() {
    if (!ConnectedFlag || !Document)
        return 0;
    if (!RunTransfer(
            ProgressDialogResource, DioContactCount, 3, false, true,
            [](int i) { return kDioWriteStep + HnCode(i + 1); },
            [&](int i) {
                const int n = i + 1;
                // The document value is taken before the link check, and each item writes one
                // contact.
                const int value = Document->Value(DocHn, n);
                if (!ConnectedFlag)
                    return false;
                if (ModbusMode)
                    return ModbusWriteRegister(kHnModbusBase + n, value);
                const std::optional<uint16_t> address = HnRegister(n);
                return address && WriteDriveRegister(*address, value) == 1;
            }))
        return 0;
    ShowWriteSuccess(true);
    return 1;
}

int CRegisterServices::ReadPathPlanningParameters() {
    if (!ConnectedFlag || !Document)
        return 0;
    // In Modbus mode the whole transfer is refused, and the box names the first code that has no
    // register. Nothing is exchanged.
    if (const int item = FirstUnreachablePathItem(); item >= 0) {
        ShowFailureBox(kPathReadStep + PathPlanningCode(item));
        return 0;
    }
    return RunTransfer(
        ProgressDialogResource, PathPlanningItemCount, 1, false, false,
        [](int i) { return kPathReadStep + PathPlanningCode(i); },
        [&](int i) {
            const int number = PathPlanningNumber(i);
            const std::string code = PathPlanningCode(i);
            std::optional<int> value;
            if (ModbusMode) {
                int word = 0;
                const std::optional<int> address = PathPlanningModbusRegister(i);
                // A Modbus read needs the link, the item's register and a good reply.
                if (!ConnectedFlag || !address || !ModbusReadRegister(*address, ModbusAsciiFlag, word))
                    return false;
                value = ConvertRawParameterValue('P', number, static_cast<int16_t>(word),
                                                 ParamIndexFromCode(code));
            } else {
                value = ReadDriveParameter(code);
            }
            if (!value)
                return false;
            // Items 0 and 1 go into the Pn3 table and the rest into Pn4, at their parameter
            // number.
            Document->Value(i < 2 ? DocPn3 : DocPn4, number) = *value;
            return true;
        });
}

int CRegisterServices::WritePathPlanningParameters() {
    if (!ConnectedFlag || !Document)
        return 0;
    if (const int item = FirstUnreachablePathItem(); item >= 0) {
        ShowFailureBox(kPathWriteStep + PathPlanningCode(item));
        return 0;
    }
    return RunTransfer(
        ProgressDialogResource, PathPlanningItemCount, 3, false, true,
        [](int i) { return kPathWriteStep + PathPlanningCode(i); },
        [&](int i) {
            const int number = PathPlanningNumber(i);
            const int value = Document->Value(i < 2 ? DocPn3 : DocPn4, number);
            if (!ConnectedFlag)
                return false;
            if (ModbusMode) {
                const std::optional<int> address = PathPlanningModbusRegister(i);
                return address && ModbusWriteRegister(*address, value);
            }
            // Outside Modbus mode the code is written through the register map, as one or two
            // words.
            return WriteDriveParameter(PathPlanningCode(i), value) == 1;
        });
}

// --- Other services -----------------------------------------------------------------------------

FilterWriteResult CRegisterServices::WriteFilterParameters() {
    static const char* const kSets[5][3] = {{"Cn013", "Cn014", "Cn065"},
                                            {"Cn066", "Cn067", "Cn068"},
                                            {"Cn069", "Cn070", "Cn071"},
                                            {"Cn072", "Cn073", "Cn074"},
                                            {"Cn075", "Cn076", "Cn077"}};
    FilterWriteResult result;
    if (!ConnectedFlag || !Document) {
        // Without a link or a document all five sets are reported unwritten, and no box is shown.
        result.setsNotWritten = {1, 2, 3, 4, 5};
        return result;
    }
    std::string notWritten;
    for (int set = 0; set < 5; ++set) {
        for (const char* code : kSets[set]) {
            const int* value = Document->FindValue(code);
            // A missing document value counts as a failure. A set stops at its first failed code,
            // so its earlier codes may already be on the drive, and the next set is still tried.
            if (!value || !WriteDriveParameter(code, *value)) {
                result.setsNotWritten.push_back(set + 1);
                break;
            }
        }
    }
    // A filter half written shapes the drive's response in a way nobody chose: the user must know.
    if (result.Written()) {
        ShowMessage(std::string(kWriteSuccess) + "\n\n", kWriteCaption, MB_OK);
    } else {
        // With sets 2 and 4 unwritten, the text names Cn066, Cn067, Cn068 and then Cn072, Cn073,
        // Cn074, with "; " between the sets.
        std::string detail = kFilterNotWritten;
        for (size_t i = 0; i < result.setsNotWritten.size(); ++i) {
            const auto& set = kSets[result.setsNotWritten[i] - 1];
            detail += Format("%s%s, %s, %s", i ? "; " : "", set[0], set[1], set[2]);
        }
        ShowFailureBox(detail);
    }
    return result;
}

void CRegisterServices::EnableStepDialogButtons(const std::function<void()>& routine) {
    // The busy hold is taken even for an empty routine and released when the call returns.
    CBusyHold busy(*this);
    if (routine)
        routine();
}
