#include "results/resultsfile.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include "analysis/base/error.h"
#include "analysis/files/safewrite.h"
#include "analysis/memory/largememory.h"
#include "analysis/reading/textfile.h"
#include "analysis/text/numformat.h"
#include "analysis/text/utf.h"

namespace orvalis {

namespace {

/// Where the bytes go: 0, or the errno value of a failed write.
using WriteBytes = std::function<int(std::string_view bytes)>;

/// How the lines end: CR LF in a results file, LF on standard output.
enum class LineEnd { CrLf, Lf };

/// The file's bytes on their way out: gathered a few megabytes at a time, then written.
class ByteOutput
{
public:
    ByteOutput(WriteBytes write, LineEnd lineEnd)
        : write_(std::move(write))
        , lineEnd_(lineEnd)
        , buffer_(static_cast<char*>(allocateLarge(kPiece + kSlack)))
        , capacity_(kPiece + kSlack)
    {
    }

    /// Where `n` more bytes may be written; what was gathered goes out first when they would not fit.
    /// Null once a write has failed.
    char* room(size_t n)
    {
        if (error_ != 0)
            return nullptr;
        if (capacity_ - size_ < n) {
            if (!flush())
                return nullptr;
            if (capacity_ < n) {
                buffer_.reset(static_cast<char*>(allocateLarge(n)));
                capacity_ = n;
            }
        }
        return buffer_.get() + size_;
    }
    /// The bytes up to `end` (within the last room given) are taken.
    void advance(const char* end) { size_ = static_cast<size_t>(end - buffer_.get()); }
    void append(std::string_view bytes)
    {
        if (char* at = room(bytes.size()))
            advance(std::copy(bytes.begin(), bytes.end(), at));
    }
    /// After a line: writes what was gathered once it makes a piece.
    void lineEnded()
    {
        if (size_ >= kPiece)
            flush();
    }
    /// Writes the rest; 0, or the errno value of the first failed write.
    int finish()
    {
        flush();
        return error_;
    }
    /// The line break, after the last byte written into the room given.
    char* endLine(char* at) const
    {
        if (lineEnd_ == LineEnd::CrLf)
            *at++ = '\r';
        *at++ = '\n';
        return at;
    }

private:
    static constexpr size_t kPiece = size_t { 4 } << 20;
    static constexpr size_t kSlack = size_t { 64 } << 10;

    bool flush()
    {
        if (error_ == 0 && size_ > 0)
            error_ = write_(std::string_view(buffer_.get(), size_));
        size_ = 0;
        return error_ == 0;
    }

    WriteBytes write_;
    LineEnd lineEnd_;
    std::unique_ptr<char[], LargeDeleter> buffer_; // uninitialised: pages never written are never touched
    size_t capacity_;
    size_t size_ = 0;
    int error_ = 0;
};

/// Writes a count as the table shows it: its plain digits. Most counts fit 32 bits, whose conversion
/// is the quicker.
char* writeCount(char* at, Count value)
{
    if (value <= UINT32_MAX)
        return std::to_chars(at, at + 10, static_cast<uint32_t>(value)).ptr;
    return std::to_chars(at, at + 20, value).ptr;
}

/// Appends rows as `TableModel::line` forms them, in UTF-8. MR values repeat from row to row once the
/// rows are sorted by MR, so the last one's text is kept.
class RowWriter
{
public:
    explicit RowWriter(char16_t decimalSeparator)
        : decimalSeparator_(decimalSeparator)
    {
    }

    void append(ByteOutput& out, std::u16string_view text, const TDatova& data)
    {
        if (!hasMr_ || std::bit_cast<uint64_t>(data.LPR) != std::bit_cast<uint64_t>(mr_)) {
            mr_ = data.LPR;
            hasMr_ = true;
            mrText_.clear();
            appendUtf8(mrText_, formatGeneral(mr_, decimalSeparator_));
        }
        // The text takes at most 3 bytes a code unit; each count 20 digits and a tab.
        char* q = out.room(3 * text.size() + 1 + mrText_.size() + 4 * 21 + 2);
        if (!q)
            return;
        // ASCII, the usual case, a unit at a time; the rest of a text that has more through appendUtf8.
        size_t i = 0;
        while (i < text.size() && text[i] < 0x80)
            *q++ = static_cast<char>(text[i++]);
        if (i < text.size()) {
            scratch_.clear();
            appendUtf8(scratch_, text.substr(i));
            q = std::copy(scratch_.begin(), scratch_.end(), q);
        }
        *q++ = '\t';
        q = std::copy(mrText_.begin(), mrText_.end(), q);
        for (const Count count : { data.F, data.FSub, data.LCL, data.UCL }) {
            *q++ = '\t';
            q = writeCount(q, count);
        }
        out.advance(out.endLine(q));
    }

private:
    char16_t decimalSeparator_;
    bool hasMr_ = false;
    double mr_ = 0;
    std::string mrText_;
    std::string scratch_;
};

/// Appends a line given as text, in UTF-8, with its line break.
void appendLine(ByteOutput& out, std::u16string_view line)
{
    std::string bytes;
    appendUtf8(bytes, line);
    bytes.resize(bytes.size() + 2);
    bytes.resize(static_cast<size_t>(out.endLine(bytes.data() + bytes.size() - 2) - bytes.data()));
    out.append(bytes);
}

/// The lines of a results table straight into bytes: the totals, then `line(out, i)` for each of
/// `lines` lines, each of which ends its line. Returns 0 or the errno value of the first failed write.
template <class Line> int writeLines(ByteOutput& out, const Results& totals, size_t lines, Line&& line)
{
    appendLine(out, formatCount(totals.D));
    appendLine(out, formatCount(totals.Subd));
    for (size_t i = 0; i < lines; ++i) {
        line(out, i);
        out.lineEnded();
    }
    return out.finish();
}

/// Writes the results file (UTF-8 with byte-order mark, CR LF after each line) safely.
template <class Line>
void writeResultsLines(const std::filesystem::path& file, const Results& totals, size_t lines, Line&& line)
{
    writeFileSafely(file, [&](int fd, const std::filesystem::path&) {
        ByteOutput out([fd](std::string_view bytes) { return writeAll(fd, bytes); }, LineEnd::CrLf);
        out.append("\xEF\xBB\xBF");
        return writeLines(out, totals, lines, line);
    });
}

/// The rows of a table as shown: its lines where it shows no results, else each row from its record.
auto tableRows(const TableModel& table, RowWriter& rows)
{
    return [&table, &rows](ByteOutput& out, size_t row) {
        if (row == 0 || table.isDesignState())
            appendLine(out, table.line(row));
        else
            rows.append(out, table.shownText(row - 1), table.shownRecord(row - 1));
    };
}

} // namespace

void saveResultsFile(const std::filesystem::path& file, const Results& totals, const TableModel& table)
{
    RowWriter rows(table.shownDecimalSeparator());
    writeResultsLines(file, totals, table.rowCount(), tableRows(table, rows));
}

void writeResultsText(const Results& totals, const TableModel& table, const ResultsBytes& put)
{
    RowWriter rows(table.shownDecimalSeparator());
    ByteOutput out(
        [&put](std::string_view bytes) {
            put(bytes);
            return 0;
        },
        LineEnd::Lf);
    writeLines(out, totals, table.rowCount(), tableRows(table, rows));
}

void saveResultsList(const std::filesystem::path& file, const Results& results, char16_t decimalSeparator)
{
    RowWriter rows(decimalSeparator);
    const ResultsList& list = results.Data;
    const size_t n = list.count();
    writeResultsLines(file, results, n + 1, [&](ByteOutput& out, size_t row) {
        if (row == 0) {
            appendLine(out, TableModel::headerLine(results.D, results.Subd));
        } else {
            // The rows in the list's order lie anywhere, and so do their texts: each row is fetched
            // some lines ahead, its text when it has come.
            constexpr size_t kAhead = 16;
            if (row - 1 + kAhead < n)
                list.prefetch(row - 1 + kAhead);
            if (row - 1 + kAhead / 2 < n)
                list.prefetchText(row - 1 + kAhead / 2);
            rows.append(out, list.text(row - 1), list.record(row - 1));
        }
    });
}

namespace {

// Counts and totals up to 2^64 - 1, as Save writes them; a negative number as the files of 32-bit
// counts meant it ("-1" is 4294967295).
Count toInteger(std::u16string_view text)
{
    if (const auto value = parseStoredCount(text))
        return *value;
    throw Error("''" + toUtf8(text) + "'' is not a valid integer value");
}

double toReal(std::u16string_view text, char16_t decimalSeparator)
{
    if (const auto value = parseReal(text, decimalSeparator))
        return *value;
    throw Error("'" + toUtf8(text) + "' is not a valid floating point value");
}

// Stores field number `k` of the row; fields after the sixth are dropped.
void storeField(ResultsList& list, size_t row, int k, std::u16string& field, char16_t decimalSeparator)
{
    TDatova& data = list.record(row);
    switch (k) {
    case 1:
        list.setText(row, std::move(field));
        break;
    case 2:
        data.LPR = toReal(field, decimalSeparator);
        break;
    case 3:
        data.F = toInteger(field);
        break;
    case 4:
        data.FSub = toInteger(field);
        break;
    case 5:
        data.LCL = toInteger(field);
        break;
    case 6:
        data.UCL = toInteger(field);
        break;
    default:
        break;
    }
    field.clear();
}

void loadRows(const Lines& lines, ResultsList& list, char16_t decimalSeparator)
{
    for (size_t i = 3; i < lines.size(); ++i) {
        const std::u16string& line = lines[i];
        if (line.empty())
            continue; // Save never writes an empty row line; it stands for no row.
        const size_t row = list.append(u"a", TDatova {});
        int k = 1;
        std::u16string field;
        for (size_t at = 0; at < line.size(); ++at) {
            const char16_t c = line[at];
            const bool last = at + 1 == line.size();
            // The last character always belongs to the field, even a tab.
            if (c != u'\t' || last)
                field += c;
            if (c == u'\t' || last) {
                storeField(list, row, k, field, decimalSeparator);
                if (k <= ColumnCount)
                    ++k;
            }
        }
    }
}

} // namespace

void loadResultsFile(const std::filesystem::path& file, Results& results, char16_t decimalSeparator)
{
    const Lines lines = readTextFile(file, Decoding::Utf8);
    if (lines.empty())
        throw Error("List index out of bounds (0)");
    results.D = toInteger(lines[0]);
    if (lines.size() < 2)
        throw Error("List index out of bounds (1)");
    results.Subd = toInteger(lines[1]);
    // Line 3 holds the header texts, which are made anew from the totals.
    try {
        loadRows(lines, results.Data, decimalSeparator);
    } catch (const std::bad_alloc&) {
        // The rows read so far stay, as after a field that does not convert.
        throwCannotOpen(file, kFileTooLarge);
    }
}

} // namespace orvalis
