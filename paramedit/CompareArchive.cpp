/*
 * Writes a comparison result as a binary archive, reads it back, and renders it as comma-separated
 * text. StoreCompareArchive writes the header, the document version, the series code, the mode and
 * two file names, then, for each group, a count followed by a flag byte and values A and B per
 * element. OpenCompareArchive checks the header and hands the rest to LoadCompareArchiveBody,
 * which reads the same fields in the same order. SaveCompareResult picks the archive or
 * CompareCsvText by the path's ending, and both go through WriteNewFile. Column headers come from
 * the string loader, falling back to fixed English texts.
 */
#include "paramedit/CompareArchive.h"

#include "framework/core/Archive.h"
#include "framework/core/File.h"
#include "framework/core/Format.h"
#include "framework/core/MessageSeam.h"
#include "paramedit/EditorFiles.h"

namespace {

// The loader's text for id, or the English text when no loader is given or the loader returns an
// empty string.
std::string LoadedOr(const StringLoader& load, int id, const char* english) {
    std::string text = load ? load(id) : std::string();
    return text.empty() ? std::string(english) : text;
}

// Element i of a result array; 0 past its end, so a result whose arrays were shortened is written
// with zeros instead of being read past.
template <typename T> int At(const std::vector<T>& values, std::size_t i) {
    return i < values.size() ? static_cast<int>(values[i]) : 0;
}

} // namespace

// Both names are matched as substrings anywhere in the header, in any order, so a header with
// another version suffix after them is also accepted.
bool IsCompareArchiveHeader(const std::string& header) {
    return header.find("ParaComp") != std::string::npos && header.find("Kelo Servo") != std::string::npos;
}

void StoreCompareArchive(CArchive& ar, const CompareResult& result, const std::string& documentVersion) {
    // The header goes first so OpenCompareArchive can reject a foreign file before the body is
    // read; every field after it must stay in the order LoadCompareArchiveBody reads.
    ar << std::string(CompareArchiveHeader);
    ar << documentVersion;
    ar << result.seriesCode;
    ar << result.mode;
    // file1 is written only in two-file mode and file2 only in file or two-file mode; the other
    // modes store "---", and a loaded result shows that text.
    ar << (result.mode == CompareTwoFiles ? result.file1 : std::string(CompareNoNameText));
    ar << (result.mode == CompareFile || result.mode == CompareTwoFiles ? result.file2
                                                                        : std::string(CompareNoNameText));
    for (int g = 0; g < CompareGroupCount; ++g) {
        const auto& group = result.groups[static_cast<std::size_t>(g)];
        // The count is the catalogue size of the group, not the length of its vectors; At pads any
        // shorter vector with zeros, so each block holds exactly size entries.
        const int size = CompareGroupSize(g);
        ar << size;
        for (int k = 0; k < size; ++k) {
            const auto i = static_cast<std::size_t>(k);
            // 0 for an unflagged element, CompareFlagNotRead for a flagged element the drive did
            // not give, otherwise 1. For example, differs=1 and notRead=1 give 2. A notRead mark
            // on an unflagged element is not stored.
            ar << static_cast<BYTE>(!At(group.differs, i)  ? 0
                                    : At(group.notRead, i) ? CompareFlagNotRead
                                                           : 1);
            ar << At(group.a, i);
            ar << At(group.b, i);
        }
    }
}

void LoadCompareArchiveBody(CArchive& ar, CompareResult& result) {
    // Everything is read into a local result, so an exception part-way through leaves the caller's
    // result as it was.
    CompareResult read;
    std::string version;
    ar >> version; // the document version is not used
    ar >> read.seriesCode;
    ar >> read.mode;
    // Only modes from CompareDrive through CompareTwoFiles are accepted.
    if (read.mode < CompareDrive || read.mode > CompareTwoFiles)
        throw CArchiveException(CArchiveException::badFormat, Format("comparison mode %d", read.mode));
    ar >> read.file1;
    ar >> read.file2;
    for (int g = 0; g < CompareGroupCount; ++g) {
        auto& group = read.groups[static_cast<std::size_t>(g)];
        int count = 0;
        ar >> count;
        if (count < 0)
            throw CArchiveException(CArchiveException::badLength, Format("negative count %d", count));
        // Each entry is read before it is kept, so a false count stops at the end of the file.
        for (int k = 0; k < count; ++k) {
            BYTE flag = 0;
            int a = 0;
            int b = 0;
            ar >> flag >> a >> b;
            // Entries past the group's size are read and dropped; if there are fewer entries, the
            // rest keep the zeros of a freshly built result. For example, a count of 5 for a group
            // of 3 keeps 3 entries.
            if (k < CompareGroupSize(g)) {
                const auto i = static_cast<std::size_t>(k);
                // Any nonzero flag marks the element flagged, and only the value
                // CompareFlagNotRead also marks it not read.
                group.differs[i] = flag != 0;
                group.notRead[i] = flag == CompareFlagNotRead;
                group.a[i] = a;
                group.b[i] = b;
            }
        }
    }
    result = std::move(read);
}

bool WriteCompareArchiveFile(const std::string& path, const CompareResult& result,
                             const std::string& documentVersion, std::string* error) {
    return WriteNewFile(
        path,
        [&](CFile& file) {
            // The archive is closed inside the callback, before WriteNewFile finishes with the
            // file.
            CArchive ar(&file, CArchive::store);
            StoreCompareArchive(ar, result, documentVersion);
            ar.Close();
        },
        error);
}

bool OpenCompareArchive(const std::string& path, CompareResult& result) {
    CFile file;
    CFileException fileError;
    // A file that cannot be opened shows the cannot-open message and leaves result untouched.
    if (!file.Open(path, CFile::modeRead | CFile::typeBinary, &fileError)) {
        ShowCannotOpenFile(path);
        return false;
    }
    try {
        CArchive ar(&file, CArchive::load);
        std::string header;
        ar >> header;
        if (!IsCompareArchiveHeader(header))
            throw CArchiveException(CArchiveException::badFormat, "not a comparison archive");
        LoadCompareArchiveBody(ar, result);
        ar.Close();
    } catch (const std::exception&) {
        ShowMessage(CompareFileFormatText, CompareOpenCaption, MB_OK | MB_ICONSTOP);
        return false;
    }
    return true;
}

// Columns 0 and 1 are fixed. Column 2 is the first file name in two-file mode and "Edit Value"
// otherwise. Column 3 is "Read Value" for a drive comparison, "Default" for defaults, and
// otherwise the second file name. Any other column is empty.
std::string CompareColumnHeader(const CompareResult& result, int column, const StringLoader& load) {
    switch (column) {
    case 0:
        return LoadedOr(load, IDS_COMPARE_CODE, "Code");
    case 1:
        return LoadedOr(load, IDS_COMPARE_NAME, "Parameter Name");
    case 2:
        return result.mode == CompareTwoFiles ? result.file1
                                              : LoadedOr(load, IDS_COMPARE_EDIT_VALUE, "Edit Value");
    case 3:
        if (result.mode == CompareDrive)
            return LoadedOr(load, IDS_COMPARE_READ_VALUE, "Read Value");
        if (result.mode == CompareDefaults)
            return LoadedOr(load, IDS_COMPARE_DEFAULT, "Default");
        return result.file2;
    default:
        return {};
    }
}

std::string CompareCsvText(const CompareResult& result, const CatalogueContext& context,
                           const StringLoader& load) {
    // Each header cell is followed by a comma, including the last one.
    std::string text = std::string(CompareArchiveHeader) + "\n";
    for (int column = 0; column < 4; ++column)
        text += CompareColumnHeader(result, column, load) + ",";
    text += "\n";
    for (int g = 0; g < CompareGroupCount; ++g) {
        const auto& group = result.groups[static_cast<std::size_t>(g)];
        for (int k = 0; k < CompareGroupSize(g); ++k) {
            const auto i = static_cast<std::size_t>(k);
            // Only flagged elements produce a line.
            if (!At(group.differs, i))
                continue;
            const std::string code = ParamCodeFromIndex(CompareIndex(g, k));
            text += code + "," + ParamTitle(code, load) + "," +
                    FormatParamValue(code, At(group.a, i), context) + "," +
                    CompareValueBText(code, group, i, context) + ",\n";
        }
    }
    return text;
}

std::string CompareValueBText(const std::string& code, const CompareGroupValues& values, std::size_t k,
                              const CatalogueContext& context) {
    // A not-read mark takes precedence over the stored B value.
    if (At(values.notRead, k))
        return CompareNotReadText;
    return FormatParamValue(code, At(values.b, k), context);
}

bool IsCsvPath(const std::string& path) {
    // Paths shorter than three characters never match; the match ignores case, so "a.csv" and
    // "A.CSV" both give the text form.
    return path.size() >= 3 && ToUpper(path.substr(path.size() - 3)) == "CSV";
}

bool SaveCompareResult(const std::string& path, const CompareResult& result,
                       const std::string& documentVersion, const CatalogueContext& context,
                       const StringLoader& load, std::string* error) {
    // Any other ending, including a path without an extension, is saved as the archive.
    if (!IsCsvPath(path))
        return WriteCompareArchiveFile(path, result, documentVersion, error);
    const std::string text = CompareCsvText(result, context, load);
    // The text is written byte for byte, so lines keep their single LF.
    return WriteNewFile(
        path, [&](CFile& file) { file.Write(text.data(), text.size()); }, error);
}
