/*
 * Builds the bytes of a wizard save. GroupSwap writes the collected Cn, Tn, Sn, Pn3 and Hn groups
 * into the document, and when UseDefaults is set it also writes the default-based groups. The
 * document then stores itself through a CArchive into MemoryFile. GroupSwap's destructor writes
 * the document's old values back. WriteWizardDocument turns a thrown std::exception into false
 * with its message, and otherwise passes the bytes to ReplaceFileContents.
 */
#include "wizard/WizardSave.h"

#include "catalogue/KeloServoDoc.h"
#include "framework/core/Archive.h"
#include "framework/core/File.h"
#include "wizard/CollectedSet.h"

#include <vector>

namespace {

// A file that keeps what the archive writes in memory.
class MemoryFile : public CFile {
public:
    // Writes only append, so the size of bytes is also the position GetPosition reports.
    void Write(const void* buffer, std::size_t count) override {
        bytes.append(static_cast<const char*>(buffer), count);
    }
    void Flush() override {}
    void Close() override {}
    void Abort() override {}
    std::uint64_t GetPosition() const override { return bytes.size(); }
    std::string bytes;
};

// Puts values into document groups and puts the old ones back when it goes.
class GroupSwap {
public:
    explicit GroupSwap(CKeloServoDoc& doc) : doc_(doc) {}
    // Undoes the Puts in reverse order, so a group put twice ends with the value it held before
    // the first Put. This also runs during stack unwinding, so a throw from StoreWithoutMotorWords
    // still leaves the document with its old values.
    ~GroupSwap() {
        for (auto it = kept_.rbegin(); it != kept_.rend(); ++it)
            for (int n = 1; n <= static_cast<int>(it->values.size()); ++n)
                doc_.Value(it->group, n) = it->values[static_cast<size_t>(n - 1)];
    }
    GroupSwap(const GroupSwap&) = delete;
    GroupSwap& operator=(const GroupSwap&) = delete;

    // values must hold at least DocGroupSize(group) entries. Slot n (counting from 1) saves its
    // old value first and then takes values[n-1].
    void Put(DocGroup group, const int* values) {
        Kept k{group, {}};
        const int count = DocGroupSize(group);
        for (int n = 1; n <= count; ++n) {
            k.values.push_back(doc_.Value(group, n));
            doc_.Value(group, n) = values[n - 1];
        }
        kept_.push_back(std::move(k));
    }

private:
    struct Kept {
        DocGroup group;
        std::vector<int> values;
    };
    CKeloServoDoc& doc_;
    std::vector<Kept> kept_;
};

} // namespace

std::string WizardSaveBytes(CKeloServoDoc& doc, const CollectedSet& set) {
    CollectedSet& source = const_cast<CollectedSet&>(set);
    GroupSwap swap(doc);
    swap.Put(DocCn, source.Values().Cn);
    swap.Put(DocTn, source.Values().Tn);
    swap.Put(DocSn, source.Values().Sn);
    swap.Put(DocPn3, source.Values().Pn);
    swap.Put(DocHn, source.Values().Hn);
    if (set.UseDefaults) {
        const WizardDefaultSet& defaults = set.Defaults();
        swap.Put(Docqn, defaults.qn);
        // Taken from the document's own defaults for DoconS, so the saved file holds those
        // defaults rather than the group's current values.
        std::vector<int> onS;
        for (int n = 1; n <= DocGroupSize(DoconS); ++n)
            onS.push_back(doc.Default(DoconS, n));
        swap.Put(DoconS, onS.data());
        swap.Put(DoconC, defaults.onC);
        swap.Put(Doctn, defaults.tn);
    }
    MemoryFile file;
    CArchive archive(&file, CArchive::store);
    doc.StoreWithoutMotorWords(archive);
    archive.Close();
    return file.bytes;
}

bool WriteWizardDocument(const std::string& path, CKeloServoDoc& doc, const CollectedSet& set,
                         std::string* error) {
    std::string bytes;
    try {
        bytes = WizardSaveBytes(doc, set);
    } catch (const std::exception& e) {
        if (error)
            *error = e.what();
        return false;
    }
    return ReplaceFileContents(path, bytes, error);
}
