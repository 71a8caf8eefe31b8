#include "resultsfile.h"

#include <bit>
#include <charconv>
#include <new>
#include <optional>
#include <string>

#include "analysis/error.h"
#include "analysis/numformat.h"
#include "analysis/text.h"
#include "analysis/textfile.h"

namespace orvalis {

namespace {

/// Appends a count as `formatGeneral` shows it: a whole number below 10^15 is its plain digits.
void appendCount(std::string& out, uint32_t value)
{
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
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

    void append(std::string& out, std::u16string_view text, const TDatova& data)
    {
        appendUtf8(out, text);
        out += '\t';
        if (!hasMr_ || std::bit_cast<uint64_t>(data.LPR) != std::bit_cast<uint64_t>(mr_)) {
            mr_ = data.LPR;
            hasMr_ = true;
            mrText_.clear();
            appendUtf8(mrText_, formatGeneral(mr_, decimalSeparator_));
        }
        out += mrText_;
        for (const uint32_t count : { data.F, data.FSub, data.LCL, data.UCL }) {
            out += '\t';
            appendCount(out, count);
        }
    }

private:
    char16_t decimalSeparator_;
    bool hasMr_ = false;
    double mr_ = 0;
    std::string mrText_;
};

/// Writes the results file's lines (UTF-8 with byte-order mark, CR LF after each) straight into bytes,
/// a few megabytes at a time: the totals, then `line(out, i)` for each of `lines` lines.
template <class Line>
void writeResultsLines(const std::filesystem::path& file, const Results& totals, size_t lines, Line&& line)
{
    writeFileSafely(file, [&](int fd, const std::filesystem::path&) {
        constexpr size_t kPiece = size_t { 4 } << 20;
        std::string out;
        out.reserve(kPiece + 4096);
        out += "\xEF\xBB\xBF";
        appendUtf8(out, formatCount(totals.D));
        out += "\r\n";
        appendUtf8(out, formatCount(totals.Subd));
        out += "\r\n";
        for (size_t i = 0; i < lines; ++i) {
            line(out, i);
            out += "\r\n";
            if (out.size() >= kPiece) {
                if (const int err = writeAll(fd, out))
                    return err;
                out.clear();
            }
        }
        return writeAll(fd, out);
    });
}

} // namespace

void saveResultsFile(const std::filesystem::path& file, const Results& totals, const TableModel& table)
{
    RowWriter rows(table.shownDecimalSeparator());
    writeResultsLines(file, totals, table.rowCount(), [&](std::string& out, size_t row) {
        if (row == 0 || table.isDesignState())
            appendUtf8(out, table.line(row));
        else
            rows.append(out, table.shownText(row - 1), table.shownRecord(row - 1));
    });
}

void saveResultsList(const std::filesystem::path& file, const Results& results, char16_t decimalSeparator)
{
    RowWriter rows(decimalSeparator);
    const ResultsList& list = results.Data;
    writeResultsLines(file, results, list.count() + 1, [&](std::string& out, size_t row) {
        if (row == 0)
            appendUtf8(out, TableModel::headerLine(results.D, results.Subd));
        else
            rows.append(out, list.text(row - 1), list.record(row - 1));
    });
}

namespace {

// Save writes counts of 2^31 and more as plain unsigned digits; take those back as well.
std::optional<uint32_t> parseUnsignedDigits(std::u16string_view text)
{
    if (text.empty())
        return std::nullopt;
    uint64_t value = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + static_cast<uint64_t>(c - u'0');
        if (value > UINT32_MAX)
            return std::nullopt;
    }
    return static_cast<uint32_t>(value);
}

uint32_t toInteger(std::u16string_view text)
{
    if (const auto value = parseInteger(text))
        return static_cast<uint32_t>(*value); // the same 32 bits: "-1" is 4294967295
    if (const auto value = parseUnsignedDigits(text))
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
