/*
 * Simulates a drive that answers serial requests in a maker's ASCII protocol and in Modbus RTU or
 * ASCII, over a 65536-word register array. Respond carries each request: it ticks the memory
 * models, honours a freeze, and lets the hook answer first. Otherwise it parses the request into
 * Parsed, counts the matching faults, builds the answer with MakerReply or ModbusReply, then
 * damages it and logs it. All state sits in State behind d and is guarded by m_mutex, which each
 * public call takes. The hook and the models' beforeRequest run outside the lock. Register rules,
 * refused addresses and a 1024-word image reached through select and index registers decide what
 * reads return and which writes are taken.
 */
#include "sim/SimDrive.h"

#include "sim/SimFactoryDefaults.h"
#include "sim/SimProtocol.h"
#include "sim/SimRegisterMap.h"

#include "framework/core/Format.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <deque>
#include <random>
#include <thread>

namespace {

// The image is read through kImageReadWord once kImageSelectFlag holds 1 and kImageSelectIndex
// holds the word's index. It is written through kImageWriteWord at the index held in
// kImageWriteIndex.
constexpr int kImageWords = 1024;
constexpr uint16_t kImageSelectFlag = 0x1714;
constexpr uint16_t kImageSelectIndex = 0x1715;
constexpr uint16_t kImageReadWord = 0x1716;
constexpr uint16_t kImageWriteIndex = 0x1717;
constexpr uint16_t kImageWriteWord = 0x1718;

enum class Framing { Maker, ModbusRtu, ModbusAscii, None };

// A request as the drive understood it, before it is carried out.
struct Parsed {
    SimRequestKind kind = SimRequestKind::Other;
    Framing framing = Framing::None;
    // For Modbus, wellFormed means function 3 or 6 in a six-byte frame.
    bool wellFormed = false;     // maker: length, checksum and digits hold
    // For Modbus these are already translated through ModbusRegister.
    std::vector<uint16_t> reads; // registers read, in reply order (block reads: first record)
    std::vector<std::pair<uint16_t, uint16_t>> writes; // (register, value)
    bool badAddress = false;                           // names a parameter the drive does not have
    // Modbus
    bool addressed = false; // the request is for this drive (or broadcast) and intact
    bool broadcast = false;
    uint8_t station = 0;
    uint8_t function = 0;
    int modbusCount = 0;
};

// An R with five or nine addresses counts as a block read. Every W counts as a write, and
// everything else as a plain read.
SimRequestKind MakerKind(char command, int n) {
    if (command == 'W')
        return SimRequestKind::MakerWrite;
    return (n == 5 || n == 9) ? SimRequestKind::MakerBlockRead : SimRequestKind::MakerRead;
}

// At 9600 baud, 12 characters take 12 * 10 * 1000000 / 9600 = 12500 microseconds. A baud of zero
// means no wire time.
std::chrono::microseconds WireTimeAt(int baud, size_t characters) {
    if (baud <= 0)
        return std::chrono::microseconds(0);
    // Start bit, eight data bits, stop bit: ten bit times per character.
    return std::chrono::microseconds(static_cast<long long>(characters) * 10 * 1000000LL / baud);
}

// Replaces the answer by characters that begin no reply of either protocol.
std::string Garble(size_t length) {
    // The cycle "?#~^" keeps the original length, so the wire time does not change. A length of 6
    // gives "?#~^?#".
    static const char pattern[] = "?#~^";
    std::string text(length, '?');
    for (size_t i = 0; i < length; ++i)
        text[i] = pattern[i % 4];
    return text;
}

// Changes one character of an answer as a noisy line would: a hex digit (of a word or of the
// checksum) becomes another hex digit, so the frame keeps its form and only its check can tell.
// A binary Modbus RTU frame gets one byte changed instead; an answer without digits ("%", "!")
// is left alone.
void CorruptOne(std::string& bytes, bool binary, std::mt19937& random) {
    // In binary, the XOR mask runs from 1 to 255 and is never zero, so the byte always changes. In
    // text, the digit's value plus 1 to 15, modulo 16, always gives a different digit; 'F' with a
    // draw of 0 becomes '0'. A binary call needs a non-empty frame, since the index is taken
    // modulo its size; Respond checks this before calling.
    static const char digits[] = "0123456789ABCDEF";
    if (binary) {
        char& byte = bytes[random() % bytes.size()];
        byte = static_cast<char>(byte ^ static_cast<char>(1 + random() % 255));
        return;
    }
    std::vector<size_t> places;
    // The lead characters ("%" of each record, ":" of a Modbus ASCII frame) and CR LF are no digits.
    for (size_t i = 0; i < bytes.size(); ++i)
        if (std::isxdigit(static_cast<unsigned char>(bytes[i])))
            places.push_back(i);
    if (places.empty())
        return;
    char& digit = bytes[places[random() % places.size()]];
    const int value = std::isdigit(static_cast<unsigned char>(digit)) ? digit - '0' : digit - 'A' + 10;
    digit = digits[(value + 1 + static_cast<int>(random() % 15)) % 16];
}

} // namespace

// seen counts every request the fault matches, and hits counts those it took effect on. random is
// declared after fault, so fault.seed is already set when it seeds the generator.
struct ActiveFault {
    SimFault fault;
    int seen = 0;
    int hits = 0;
    std::mt19937 random{fault.seed};
};

struct CSimDrive::State {
    int series = 4;
    // With 65536 words, any uint16_t address indexes the array directly.
    std::vector<uint16_t> registers = std::vector<uint16_t>(65536, 0);
    std::map<uint16_t, SimRegisterRule> rules;
    std::set<uint16_t> refused;
    std::vector<uint16_t> image = std::vector<uint16_t>(kImageWords, 0);
    int station = 1;
    bool modbus = true;
    bool translate = true;
    int blockRecords = 64;
    // A baud of zero makes every wire time zero.
    int wireBaud = 0;
    std::function<std::optional<std::string>(const std::string&)> hook;
    std::vector<ActiveFault> faults;
    std::deque<SimLogEntry> log; // the newest logCapacity requests, oldest first
    std::function<void(const SimLogEntry&)> logListener;
    size_t logCapacity = CSimDrive::kDefaultLogCapacity;
    size_t requestCount = 0; // every request since the last ClearLog, logged or not
    std::vector<SimMemoryModel> models;
    std::chrono::steady_clock::time_point frozenUntil{}; // answers nothing before this

    bool Frozen() const { return std::chrono::steady_clock::now() < frozenUntil; }

    // Taking the later end means a short freeze never cuts a longer pending one short.
    void FreezeFor(std::chrono::milliseconds duration) {
        frozenUntil = std::max(frozenUntil, std::chrono::steady_clock::now() + duration);
    }

    // The count and the listener see every entry, even when logCapacity is zero. The deque keeps
    // only the newest entries.
    void Log(SimLogEntry entry) {
        ++requestCount;
        if (logListener)
            logListener(entry);
        if (logCapacity == 0)
            return;
        if (log.size() >= logCapacity)
            log.pop_front();
        log.push_back(std::move(entry));
    }

    // The word a block read returns: a memory model's, else the register's.
    uint16_t BlockWord(uint16_t address) const {
        for (const SimMemoryModel& model : models)
            if (model.blockWord)
                if (std::optional<uint16_t> word = model.blockWord(address))
                    return *word;
        return Read(address);
    }

    // An explicit rule replaces the status-register default, so a rule with readOnly false makes a
    // status register writable.
    bool IsReadOnly(uint16_t address) const {
        auto it = rules.find(address);
        if (it != rules.end())
            return it->second.readOnly;
        return sim::IsStatusRegister(address);
    }

    // Whether the drive takes this value into this register.
    bool AcceptsWrite(uint16_t address, uint16_t value) const {
        if (refused.count(address) || IsReadOnly(address))
            return false;
        auto it = rules.find(address);
        if (it == rules.end())
            return true;
        const SimRegisterRule& rule = it->second;
        // A signed rule compares the value as int16_t. For example, with min -100, 0xFFFF is -1
        // and is taken, where unsigned it would be 65535 and fail any max below that.
        int v = rule.isSigned ? static_cast<int16_t>(value) : static_cast<int>(value);
        return !(rule.min && v < *rule.min) && !(rule.max && v > *rule.max);
    }

    // An onRead rule comes first, even for the image read word. The image word reads 0 unless the
    // flag is 1 and the index is inside the image.
    uint16_t Read(uint16_t address) const {
        auto it = rules.find(address);
        if (it != rules.end() && it->second.onRead)
            return it->second.onRead(address);
        if (address == kImageReadWord) {
            uint16_t index = registers[kImageSelectIndex];
            return registers[kImageSelectFlag] == 1 && index < kImageWords ? image[index] : 0;
        }
        return registers[address];
    }

    // Only requests pass through here. SetRegister stores directly, skipping both the image and
    // onWrite. onWrite runs last, so it sees the stored value.
    void Write(uint16_t address, uint16_t value) {
        registers[address] = value;
        // An index beyond the image is taken and ignored, as the select of such an index reads 0.
        if (address == kImageWriteWord && registers[kImageWriteIndex] < kImageWords)
            image[registers[kImageWriteIndex]] = value;
        auto it = rules.find(address);
        if (it != rules.end() && it->second.onWrite)
            it->second.onWrite(address, value);
    }

    // With translation on, addresses that ParameterRegister maps go to their register, and all
    // others pass through unchanged.
    uint16_t ModbusRegister(uint16_t modbusAddress) const {
        if (!translate)
            return modbusAddress;
        return sim::ParameterRegister(modbusAddress).value_or(modbusAddress);
    }

    // 'R' or 'W' followed by a digit selects the maker protocol. Any other non-empty text is tried
    // as Modbus. An empty request gives a Parsed with framing None, which gets no reply.
    Parsed Parse(const std::string& request) const {
        if (request.size() >= 2 && (request[0] == 'R' || request[0] == 'W') && request[1] >= '0' &&
            request[1] <= '9')
            return ParseMaker(request);
        return request.empty() ? Parsed() : ParseModbus(request);
    }
    Parsed ParseMaker(const std::string& request) const;
    Parsed ParseModbus(const std::string& request) const;
    std::vector<uint16_t> Touched(const Parsed& parsed) const;
    std::string MakerReply(const Parsed& parsed, const std::string& request,
                           const std::vector<uint16_t>& badAddresses);
    std::string ModbusReply(const Parsed& parsed, const std::string& request, bool refuse, bool surplus);
    bool Matches(const SimFault& fault, const Parsed& parsed, const std::vector<uint16_t>& touched) const;
};

Parsed CSimDrive::State::ParseMaker(const std::string& request) const {
    Parsed p;
    p.framing = Framing::Maker;
    char command = request[0];
    int n = request[1] - '0';
    p.kind = MakerKind(command, n);
    // A read is 2 head characters, 4 per address and 2 of checksum, so 4 + 4n; "R1" with one
    // address is 8 characters. A write carries 8 per pair, so 4 + 8n. A wrong length or checksum
    // leaves wellFormed false, which MakerReply answers with "!".
    size_t expected = command == 'R' ? 4 + 4 * static_cast<size_t>(n) : 4 + 8 * static_cast<size_t>(n);
    if (request.size() != expected || !sim::HasValidMakerChecksum(request))
        return p;
    // "R10g nn" / "W10g nn" with a group letter that is no hex digit: a parameter by group and number.
    if (n == 1 && request[2] == '0' && HexCharToInt(request[3]) < 0) {
        auto base = sim::LetterGroupBase(request[3]);
        int high = HexCharToInt(request[4]), low = HexCharToInt(request[5]);
        if (!base || high < 0 || low < 0)
            return p;
        auto reg = sim::ParameterRegister(static_cast<uint16_t>(*base + high * 16 + low));
        p.wellFormed = true;
        // A group and number that map to no register is well formed but answered with "!".
        if (!reg) {
            p.badAddress = true;
            return p;
        }
        if (command == 'R') {
            p.reads.push_back(*reg);
        } else {
            int value = sim::ParseHex4(request, 6);
            if (value < 0)
                p.wellFormed = false;
            else
                p.writes.emplace_back(*reg, static_cast<uint16_t>(value));
        }
        return p;
    }
    // In the plain form, each address, or address and value pair for W, is four hex digits. Any
    // bad digit returns with wellFormed still false.
    for (int i = 0; i < n; ++i) {
        if (command == 'R') {
            int address = sim::ParseHex4(request, 2 + 4 * static_cast<size_t>(i));
            if (address < 0)
                return p;
            p.reads.push_back(static_cast<uint16_t>(address));
        } else {
            int address = sim::ParseHex4(request, 2 + 8 * static_cast<size_t>(i));
            int value = sim::ParseHex4(request, 6 + 8 * static_cast<size_t>(i));
            if (address < 0 || value < 0)
                return p;
            p.writes.emplace_back(static_cast<uint16_t>(address), static_cast<uint16_t>(value));
        }
    }
    p.wellFormed = true;
    return p;
}

Parsed CSimDrive::State::ParseModbus(const std::string& request) const {
    Parsed p;
    std::string bytes;
    if (!request.empty() && request[0] == ':') {
        p.framing = Framing::ModbusAscii;
        // An ASCII frame that fails to decode, or an RTU frame that fails its CRC, leaves
        // addressed false, so the drive stays silent.
        if (!sim::FromModbusAscii(request, bytes))
            return p;
    } else {
        p.framing = Framing::ModbusRtu;
        if (!sim::HasValidCrc16(request))
            return p;
        bytes = request.substr(0, request.size() - 2);
    }
    if (bytes.size() < 2)
        return p;
    p.station = static_cast<uint8_t>(bytes[0]);
    p.function = static_cast<uint8_t>(bytes[1]);
    if (p.function == 0x03)
        p.kind = SimRequestKind::ModbusRead;
    else if (p.function == 0x06)
        p.kind = SimRequestKind::ModbusWrite;
    p.broadcast = p.station == 0;
    // The drive answers only with Modbus enabled, and only to its own station or to the broadcast
    // station 0.
    p.addressed = modbus && (p.broadcast || p.station == station);
    if ((p.function == 0x03 || p.function == 0x06) && bytes.size() == 6) {
        auto word = [&bytes](size_t i) {
            return static_cast<uint16_t>(static_cast<unsigned char>(bytes[i]) << 8 |
                                         static_cast<unsigned char>(bytes[i + 1]));
        };
        p.wellFormed = true;
        if (p.function == 0x03) {
            // Each word of the range is translated on its own, so start 0x0100 with count 2 reads
            // ModbusRegister(0x0100) and ModbusRegister(0x0101). A count outside 1..125 leaves
            // reads empty, and ModbusReply answers exception 3.
            p.modbusCount = word(4);
            if (p.modbusCount >= 1 && p.modbusCount <= 125)
                for (int i = 0; i < p.modbusCount; ++i)
                    p.reads.push_back(ModbusRegister(static_cast<uint16_t>(word(2) + i)));
        } else {
            p.writes.emplace_back(ModbusRegister(word(2)), word(4));
        }
    }
    return p;
}

// A block read covers blockRecords consecutive addresses from each read address, record by record.
// Reads {0x10, 0x20} with three records give 0x10, 0x20, 0x11, 0x21, 0x12, 0x22. Fault matching
// and the refused check both use this list.
std::vector<uint16_t> CSimDrive::State::Touched(const Parsed& parsed) const {
    std::vector<uint16_t> touched;
    int records = parsed.kind == SimRequestKind::MakerBlockRead ? blockRecords : 1;
    for (int r = 0; r < records; ++r)
        for (uint16_t address : parsed.reads)
            touched.push_back(static_cast<uint16_t>(address + r));
    for (const auto& write : parsed.writes)
        touched.push_back(write.first);
    return touched;
}

std::string CSimDrive::State::MakerReply(const Parsed& parsed, const std::string& request,
                                         const std::vector<uint16_t>& badAddresses) {
    if (!parsed.wellFormed || parsed.badAddress)
        return "!";
    // Every write is checked before any is stored, so one refused value turns the whole request
    // into "!" with no register changed.
    if (request[0] == 'W') {
        for (const auto& [address, value] : parsed.writes)
            if (!AcceptsWrite(address, value))
                return "!";
        for (const auto& [address, value] : parsed.writes)
            Write(address, value);
        return "%";
    }
    for (uint16_t address : Touched(parsed))
        if (refused.count(address))
            return "!";
    if (parsed.kind != SimRequestKind::MakerBlockRead) {
        std::string reply = "%";
        for (uint16_t address : parsed.reads)
            reply += sim::Hex4(Read(address));
        return sim::WithMakerChecksum(reply);
    }
    // Each record carries its own checksum rather than one checksum for the whole reply. A record
    // holding an address in badAddresses gets its checksum plus one.
    std::string reply;
    for (int r = 0; r < blockRecords; ++r) {
        std::string record = "%";
        bool bad = false;
        for (uint16_t base : parsed.reads) {
            auto address = static_cast<uint16_t>(base + r);
            record += sim::Hex4(BlockWord(address));
            bad = bad || std::find(badAddresses.begin(), badAddresses.end(), address) != badAddresses.end();
        }
        std::string checksum = sim::MakerChecksum(record);
        if (bad)
            checksum = sim::Hex2(static_cast<unsigned>(std::stoi(checksum, nullptr, 16) + 1));
        reply += record + checksum;
    }
    return reply;
}

std::string CSimDrive::State::ModbusReply(const Parsed& parsed, const std::string& request, bool refuse,
                                          bool surplus) {
    // A bad frame, another station or disabled Modbus gets no reply at all.
    if (!parsed.addressed)
        return {};
    std::string out;
    out += static_cast<char>(parsed.station);
    auto exception = [&](uint8_t code) {
        out += static_cast<char>(parsed.function | 0x80);
        out += static_cast<char>(code);
    };
    // Exception codes are 1 for an unknown function and 3 for a malformed frame or a bad count.
    // Code 2 means a refused address, and 4 a value the register does not take.
    if (parsed.function != 0x03 && parsed.function != 0x06) {
        exception(0x01);
    } else if (!parsed.wellFormed) {
        exception(0x03);
    } else if (parsed.function == 0x03) {
        bool refusedAddress = refuse || std::any_of(parsed.reads.begin(), parsed.reads.end(),
                                                    [this](uint16_t a) { return refused.count(a) > 0; });
        if (parsed.reads.empty()) {
            exception(0x03);
        } else if (refusedAddress) {
            exception(0x02);
        } else {
            std::vector<uint16_t> answered = parsed.reads;
            // The surplus word is the one after the last read, and the byte count includes it.
            // Even 125 words plus one makes 252, which still fits the byte.
            if (surplus)
                answered.push_back(static_cast<uint16_t>(answered.back() + 1));
            out += static_cast<char>(0x03);
            out += static_cast<char>(2 * answered.size());
            for (uint16_t address : answered) {
                uint16_t value = Read(address);
                out += static_cast<char>(value >> 8);
                out += static_cast<char>(value & 0xFF);
            }
        }
    } else {
        const auto& [address, value] = parsed.writes.front();
        if (refuse || refused.count(address)) {
            exception(0x02);
        } else if (!AcceptsWrite(address, value)) {
            exception(0x04);
        } else {
            Write(address, value);
            // The answer to a write echoes the request.
            return parsed.broadcast ? std::string() : request;
        }
    }
    // A broadcast is never answered, not even with an exception.
    if (parsed.broadcast)
        return {};
    return parsed.framing == Framing::ModbusAscii ? sim::ToModbusAscii(out) : sim::WithCrc16(out);
}

bool CSimDrive::State::Matches(const SimFault& fault, const Parsed& parsed,
                               const std::vector<uint16_t>& touched) const {
    // A fault of kind Any matches every request, and one without an address matches any address.
    // Otherwise its address must be among the touched registers.
    if (fault.requestKind != SimRequestKind::Any && fault.requestKind != parsed.kind)
        return false;
    if (!fault.address)
        return true;
    return std::find(touched.begin(), touched.end(), *fault.address) != touched.end();
}

// Order matters: factory parameters first, then the presets over them, then the ranges. The
// contact block is copied once here and marked read-only, so later writes to the Hn parameters
// leave it unchanged.
CSimDrive::CSimDrive(int series) : d(std::make_unique<State>()) {
    d->series = series;
    // The parameters as the drive left the factory; the identity and status words over them.
    for (const sim::FactoryWord& word : sim::FactoryParameters(series))
        d->registers[word.address] = word.value;
    for (const sim::RegisterPreset& preset : sim::DefaultRegisters(series))
        d->registers[preset.address] = preset.value;
    for (const sim::RegisterRange& range : sim::DefaultRanges())
        d->rules[range.address] = SimRegisterRule{.min = range.min, .max = range.max};
    // The contact block reports the input and output functions the drive runs with: those its Hn
    // parameters held when it started, since a changed assignment takes effect at the next power-up.
    for (int n = 1; n <= sim::ContactBlockWords; ++n) {
        const auto block = static_cast<uint16_t>(sim::ContactBlockBase + n);
        d->registers[block] = d->registers[*sim::ParameterRegister(static_cast<uint16_t>(0x0500 + n))];
        d->rules[block].readOnly = true;
    }
}

CSimDrive::~CSimDrive() = default;

int CSimDrive::Series() const {
    std::lock_guard lock(m_mutex);
    return d->series;
}

uint16_t CSimDrive::ModelCodeForSeries(int series) {
    return sim::ModelCodeForSeries(series);
}

// Goes through Read, so onRead rules and the image select apply.
uint16_t CSimDrive::GetRegister(uint16_t address) const {
    std::lock_guard lock(m_mutex);
    return d->Read(address);
}

int16_t CSimDrive::GetRegisterSigned(uint16_t address) const {
    return static_cast<int16_t>(GetRegister(address));
}

// The low word is at address and the high word at address + 1, which wraps to 0 at 0xFFFF.
uint32_t CSimDrive::GetRegister32(uint16_t address) const {
    std::lock_guard lock(m_mutex);
    return static_cast<uint32_t>(d->Read(static_cast<uint16_t>(address + 1))) << 16 | d->Read(address);
}

// Stores directly, with no rule check, no onWrite and no image write, unlike a write that arrives
// as a request.
void CSimDrive::SetRegister(uint16_t address, uint16_t value) {
    std::lock_guard lock(m_mutex);
    d->registers[address] = value;
}

void CSimDrive::SetRegisterSigned(uint16_t address, int16_t value) {
    SetRegister(address, static_cast<uint16_t>(value));
}

void CSimDrive::SetRegister32(uint16_t address, uint32_t value) {
    std::lock_guard lock(m_mutex);
    d->registers[address] = static_cast<uint16_t>(value & 0xFFFF);
    d->registers[static_cast<uint16_t>(address + 1)] = static_cast<uint16_t>(value >> 16);
}

void CSimDrive::SetRule(uint16_t address, SimRegisterRule rule) {
    std::lock_guard lock(m_mutex);
    d->rules[address] = std::move(rule);
}

void CSimDrive::ClearRule(uint16_t address) {
    std::lock_guard lock(m_mutex);
    d->rules.erase(address);
}

// operator[] creates a rule if none exists. Its readOnly then replaces the status-register default
// in IsReadOnly.
void CSimDrive::SetReadOnly(uint16_t address, bool readOnly) {
    std::lock_guard lock(m_mutex);
    d->rules[address].readOnly = readOnly;
}

void CSimDrive::SetRange(uint16_t address, int min, int max, bool isSigned) {
    std::lock_guard lock(m_mutex);
    SimRegisterRule& rule = d->rules[address];
    rule.min = min;
    rule.max = max;
    rule.isSigned = isSigned;
}

void CSimDrive::SetServoOn(bool on) {
    std::lock_guard lock(m_mutex);
    uint16_t& status = d->registers[0x1703];
    // Only bit 0 changes; the other status bits keep their values.
    status = static_cast<uint16_t>(on ? (status | 1) : (status & ~1u));
}

void CSimDrive::SetAlarm(uint16_t code) {
    SetRegister(0x1711, code);
}

// A refused address is answered with "!" in the maker protocol and exception 2 in Modbus, and
// writes to it are not taken.
void CSimDrive::RefuseAddress(uint16_t address, bool refuse) {
    std::lock_guard lock(m_mutex);
    if (refuse)
        d->refused.insert(address);
    else
        d->refused.erase(address);
}

uint16_t CSimDrive::GetImageWord(int index) const {
    std::lock_guard lock(m_mutex);
    return index >= 0 && index < kImageWords ? d->image[static_cast<size_t>(index)] : 0;
}

void CSimDrive::SetImageWord(int index, uint16_t value) {
    std::lock_guard lock(m_mutex);
    if (index >= 0 && index < kImageWords)
        d->image[static_cast<size_t>(index)] = value;
}

void CSimDrive::SetStationNumber(int station) {
    std::lock_guard lock(m_mutex);
    // Masking keeps the station within the one byte a frame carries, so 0x101 becomes 1.
    d->station = station & 0xFF;
}

int CSimDrive::StationNumber() const {
    std::lock_guard lock(m_mutex);
    return d->station;
}

void CSimDrive::SetModbusEnabled(bool enabled) {
    std::lock_guard lock(m_mutex);
    d->modbus = enabled;
}

bool CSimDrive::ModbusEnabled() const {
    std::lock_guard lock(m_mutex);
    return d->modbus;
}

void CSimDrive::SetModbusAddressTranslation(bool on) {
    std::lock_guard lock(m_mutex);
    d->translate = on;
}

uint16_t CSimDrive::ModbusToRegister(uint16_t modbusAddress) const {
    std::lock_guard lock(m_mutex);
    return d->ModbusRegister(modbusAddress);
}

void CSimDrive::SetBlockReadRecords(int records) {
    std::lock_guard lock(m_mutex);
    // Clamping keeps the block at 1 to 1024 records.
    d->blockRecords = std::clamp(records, 1, 1024);
}

void CSimDrive::SetWireBaud(int baud) {
    std::lock_guard lock(m_mutex);
    d->wireBaud = std::max(baud, 0);
}

int CSimDrive::WireBaud() const {
    std::lock_guard lock(m_mutex);
    return d->wireBaud;
}

// WireBaud takes m_mutex itself, so code that already holds the lock uses WireTimeAt with
// d->wireBaud instead.
std::chrono::microseconds CSimDrive::WireTime(size_t characters) const {
    return WireTimeAt(WireBaud(), characters);
}

void CSimDrive::SetRequestHook(std::function<std::optional<std::string>(const std::string&)> hook) {
    std::lock_guard lock(m_mutex);
    d->hook = std::move(hook);
}

void CSimDrive::AddMemoryModel(SimMemoryModel model) {
    std::lock_guard lock(m_mutex);
    d->models.push_back(std::move(model));
}

void CSimDrive::AddFault(const SimFault& fault) {
    std::lock_guard lock(m_mutex);
    // Each fault starts with seen and hits at zero and a generator seeded from its own seed.
    d->faults.push_back({fault});
}

void CSimDrive::ClearFaults() {
    std::lock_guard lock(m_mutex);
    d->faults.clear();
}

// The hook and models are copied under the lock and called without it. While the drive is frozen,
// the request is only logged: faults are not counted and nothing is carried out. A hook's answer
// also skips all fault handling.
SimReply CSimDrive::Respond(const std::string& request) {
    std::function<std::optional<std::string>(const std::string&)> hook;
    std::vector<SimMemoryModel> models;
    {
        std::lock_guard lock(m_mutex);
        hook = d->hook;
        models = d->models;
    }
    // The machine keeps its clock whether or not the drive answers.
    for (const SimMemoryModel& model : models)
        if (model.beforeRequest)
            model.beforeRequest();
    SimReply reply;
    {
        std::lock_guard lock(m_mutex);
        if (d->Frozen()) {
            reply.wireTime = WireTimeAt(d->wireBaud, request.size());
            d->Log({request, d->Parse(request).kind, {}, true, true});
            return reply;
        }
    }
    // The hook runs without the lock, so it may use the drive's own calls.
    if (hook) {
        if (std::optional<std::string> answer = hook(request)) {
            reply.bytes = *answer;
            reply.wireTime = WireTime(request.size() + reply.bytes.size());
            std::lock_guard lock(m_mutex);
            d->Log({request, d->Parse(request).kind, reply.bytes, false});
            return reply;
        }
    }

    std::lock_guard lock(m_mutex);
    const Parsed parsed = d->Parse(request);
    const bool maker = parsed.framing == Framing::Maker;
    std::vector<uint16_t> touched = d->Touched(parsed);

    // Every matching fault counts the request; those past their skip and within their count hit.
    std::vector<const SimFault*> hits;
    std::vector<ActiveFault*> corrupting;
    for (ActiveFault& active : d->faults) {
        if (!d->Matches(active.fault, parsed, touched))
            continue;
        ++active.seen;
        // One freeze unless a count says more: a freeze on every request would never end.
        const int count =
            active.fault.kind == SimFaultKind::Freeze && active.fault.count < 0 ? 1 : active.fault.count;
        if (active.seen <= active.fault.skip || (count >= 0 && active.hits >= count))
            continue;
        if (active.fault.kind == SimFaultKind::Corrupt) {
            if (static_cast<int>(active.random() % 100) >= active.fault.percent)
                continue;
            corrupting.push_back(&active);
        }
        ++active.hits;
        hits.push_back(&active.fault);
    }
    auto hit = [&hits](SimFaultKind kind) {
        return std::any_of(hits.begin(), hits.end(), [kind](const SimFault* f) { return f->kind == kind; });
    };

    // A freeze set here also silences the current request, and later requests find the drive
    // frozen.
    bool freezes = false;
    for (const SimFault* f : hits)
        if (f->kind == SimFaultKind::Freeze) {
            d->FreezeFor(f->delay);
            freezes = true;
        }

    // A request that never reached the drive is not carried out.
    if (hit(SimFaultKind::DropLink)) {
        reply.dropLink = true;
    } else if (hit(SimFaultKind::Silent) || freezes) {
    } else if (maker) {
        if (hit(SimFaultKind::Refuse)) {
            reply.bytes = "!";
        } else {
            // Bad checksums here apply only to block reads. A fault without an address marks every
            // touched address bad.
            std::vector<uint16_t> badAddresses;
            for (const SimFault* f : hits) {
                if (f->kind != SimFaultKind::BadChecksum || parsed.kind != SimRequestKind::MakerBlockRead)
                    continue;
                if (f->address)
                    badAddresses.push_back(*f->address);
                else
                    badAddresses = touched;
            }
            reply.bytes = d->MakerReply(parsed, request, badAddresses);
        }
    } else if (parsed.framing != Framing::None) {
        reply.bytes = d->ModbusReply(parsed, request, hit(SimFaultKind::Refuse), hit(SimFaultKind::Surplus));
    }

    // Damage on the way back.
    std::string& bytes = reply.bytes;
    // Damage is applied in the order the faults were added, so truncating before garbling differs
    // from the reverse. The loop stops once the reply is empty, so any delay or slow fault after
    // that point is not added.
    for (const SimFault* f : hits) {
        if (bytes.empty())
            break;
        switch (f->kind) {
        case SimFaultKind::BadChecksum:
            if (parsed.kind == SimRequestKind::MakerBlockRead)
                break; // done record by record above
            if (parsed.framing == Framing::ModbusRtu) {
                // For RTU, the last CRC byte has bits flipped. For ASCII, the last LRC digit
                // before CR LF is toggled to '1' if it was '0' and to '0' otherwise. In the maker
                // protocol, the checksum is recomputed over the body and replaced by that sum plus
                // one.
                bytes.back() = static_cast<char>(bytes.back() ^ 0x5A);
            } else if (parsed.framing == Framing::ModbusAscii && bytes.size() >= 4) {
                char& digit = bytes[bytes.size() - 3];
                digit = digit == '0' ? '1' : '0';
            } else if (bytes.size() >= 3) {
                std::string body = bytes.substr(0, bytes.size() - 2);
                unsigned sum = static_cast<unsigned>(std::stoi(sim::MakerChecksum(body), nullptr, 16));
                bytes = body + sim::Hex2(sum + 1);
            }
            break;
        case SimFaultKind::Truncate:
            // Without a given length, half the reply is kept.
            bytes.resize(std::min(bytes.size(), f->keep.value_or(bytes.size() / 2)));
            break;
        case SimFaultKind::Garbage:
            bytes = Garble(bytes.size());
            break;
        case SimFaultKind::Delay:
            reply.delay += std::chrono::duration_cast<std::chrono::microseconds>(f->delay);
            break;
        case SimFaultKind::Slow:
            reply.slow += std::chrono::duration_cast<std::chrono::microseconds>(f->delay);
            break;
        default:
            break;
        }
    }
    // Corruption comes after all other damage. Each corrupting fault changes one character using
    // its own generator.
    if (!bytes.empty())
        for (ActiveFault* active : corrupting)
            CorruptOne(bytes, parsed.framing == Framing::ModbusRtu, active->random);
    // Wire time counts both the request and the final, damaged reply.
    reply.wireTime = WireTimeAt(d->wireBaud, request.size() + bytes.size());
    d->Log({request, parsed.kind, bytes, !hits.empty(), freezes});
    return reply;
}

void CSimDrive::Freeze(std::chrono::milliseconds duration) {
    std::lock_guard lock(m_mutex);
    d->FreezeFor(duration);
}

void CSimDrive::Thaw() {
    std::lock_guard lock(m_mutex);
    d->frozenUntil = {};
}

bool CSimDrive::IsFrozen() const {
    std::lock_guard lock(m_mutex);
    return d->Frozen();
}

// Polls frozenUntil and sleeps until the earlier of the freeze's end and the deadline. It returns
// true once the drive is thawed and false at the deadline, so a zero limit reports only whether
// the drive is frozen now.
bool CSimDrive::WaitUntilThawed(std::chrono::milliseconds limit) const {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        std::chrono::steady_clock::time_point until;
        {
            std::lock_guard lock(m_mutex);
            until = d->frozenUntil;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= until)
            return true;
        if (now >= deadline)
            return false;
        // A freeze may be lengthened meanwhile: look again after the sleep.
        std::this_thread::sleep_until(std::min(until, deadline));
    }
}

// A dropped link reads as no answer, and the reply's delays and wire time are discarded.
std::string CSimDrive::Handle(const std::string& request) {
    SimReply reply = Respond(request);
    return reply.dropLink ? std::string() : reply.bytes;
}

std::vector<SimLogEntry> CSimDrive::Log() const {
    std::lock_guard lock(m_mutex);
    return {d->log.begin(), d->log.end()};
}

std::vector<std::string> CSimDrive::RequestLog() const {
    std::lock_guard lock(m_mutex);
    std::vector<std::string> requests;
    requests.reserve(d->log.size());
    for (const SimLogEntry& entry : d->log)
        requests.push_back(entry.request);
    return requests;
}

size_t CSimDrive::RequestCount() const {
    std::lock_guard lock(m_mutex);
    return d->requestCount;
}

// Also resets RequestCount.
void CSimDrive::ClearLog() {
    std::lock_guard lock(m_mutex);
    d->log.clear();
    d->requestCount = 0;
}

// Trims the oldest entries to the new size. A capacity of zero stops storing entries, while the
// listener and the count go on.
void CSimDrive::SetLogCapacity(size_t entries) {
    std::lock_guard lock(m_mutex);
    d->logCapacity = entries;
    while (d->log.size() > entries)
        d->log.pop_front();
}

size_t CSimDrive::LogCapacity() const {
    std::lock_guard lock(m_mutex);
    return d->logCapacity;
}

void CSimDrive::SetLogListener(std::function<void(const SimLogEntry&)> listener) {
    std::lock_guard lock(m_mutex);
    d->logListener = std::move(listener);
}

// A Modbus ASCII request is shown without its CR LF. Anything with spaces, control bytes or no
// characters at all, such as an RTU frame, is shown as hex of the whole request. A reply whose
// first character matches the request's is read as Modbus with the function's high bit meaning an
// exception. For example, ":0183..." has function 0x83 at characters 3 and 4, so it counts as
// refused. A maker reply of "!" also counts as refused.
std::string SimLogLine(const SimLogEntry& entry) {
    std::string shown = entry.request;
    if (shown.size() >= 2 && shown.front() == ':' && shown.compare(shown.size() - 2, 2, "\r\n") == 0)
        shown.resize(shown.size() - 2);
    const bool printable =
        !shown.empty() && std::all_of(shown.begin(), shown.end(), [](char c) { return c > ' ' && c < 0x7F; });
    if (!printable) {
        shown = "hex:";
        for (char c : entry.request)
            shown += sim::Hex2(static_cast<uint8_t>(c));
    }
    const std::string& reply = entry.reply;
    bool refused = reply == "!";
    if (reply.size() >= 2 && entry.request.size() >= 2 && reply[0] == entry.request[0]) {
        if (reply[0] == ':' && reply.size() >= 5)
            refused =
                std::strtol(reply.substr(3, 2).c_str(), nullptr, 16) >= 0x80; // ASCII: station, function
        else if (reply[0] != ':')
            refused = (static_cast<uint8_t>(reply[1]) & 0x80) != 0; // RTU: station, function
    }
    shown += reply.empty() ? " unanswered" : refused ? " refused" : " answered";
    // Frozen entries are logged as faulted but are not tagged with " fault".
    if (entry.faulted && !entry.frozen)
        shown += " fault";
    return shown;
}
