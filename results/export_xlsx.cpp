#include "results/export_xlsx.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <initializer_list>

#include <xlsxwriter.h>

#include "analysis/base/error.h"
#include "analysis/files/safewrite.h"
#include "analysis/reading/textfile.h"
#include "analysis/statistics/correction.h"
#include "results/export_csv.h"
#include "results/xmltext.h"

namespace orvalis {

namespace {

std::u16string yesNo(bool value)
{
    return value ? u"Yes" : u"No";
}

// One name per line; the line breaks are also what makes writeBook wrap the cell.
std::u16string joinNames(const std::vector<std::u16string>& names)
{
    std::u16string joined;
    for (const auto& name : names) {
        if (!joined.empty())
            joined += u'\n';
        joined += name;
    }
    return joined;
}

bool isHexDigit(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

/// Whether `text` at `at` reads as an escaped character "_xHHHH_".
bool looksEscaped(std::u16string_view text, size_t at)
{
    if (text.size() - at < 7 || text[at] != u'_' || (text[at + 1] != u'x' && text[at + 1] != u'X')
        || text[at + 6] != u'_')
        return false;
    return isHexDigit(text[at + 2]) && isHexDigit(text[at + 3]) && isHexDigit(text[at + 4])
        && isHexDigit(text[at + 5]);
}

void appendEscaped(std::string& out, char16_t unit)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += "_x";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += kHex[(unit >> shift) & 0xF];
    out += '_';
}

} // namespace

std::string xlsxCellText(std::u16string_view text)
{
    // A cell holds at most 32767 characters as the file writes them, escapes included; what does not
    // fit is cut, never inside a pair or an escape.
    constexpr size_t kMax = 32767;
    std::string out;
    out.reserve(text.size());
    size_t written = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        const bool invalid = xmlCannotHold(text, i);
        const bool pair = !invalid && c >= 0xD800 && c <= 0xDBFF;
        const bool literal = looksEscaped(text, i); // its underscore is escaped, so it reads back as it is
        const size_t width = invalid ? 7 : literal ? 8 : 1;
        if (written + width > kMax)
            break;
        written += width;
        if (invalid) {
            appendEscaped(out, c);
        } else if (literal) {
            appendEscaped(out, u'_');
            out += static_cast<char>(text[++i]); // x or X
        } else if (pair) {
            appendUtf8(out, text.substr(i, 2));
            ++i;
        } else {
            appendUtf8(out, text.substr(i, 1));
        }
    }
    return out;
}

namespace {

/// The width of a column that shows `characters` characters, within reason.
double columnWidth(size_t characters)
{
    // The clamp bounds the width at both ends: 3 characters give 8, 20 give 22 and 200 give 62.
    return static_cast<double>(std::clamp<size_t>(characters, 6, 60)) + 2;
}

// Numbers are measured in their shortest form. An empty cell counts as 0 and so never widens its
// column.
size_t shownLength(const ExportCell& cell)
{
    switch (cell.kind) {
    case ExportCell::Text:
        return cell.text.size();
    case ExportCell::Count:
    case ExportCell::Real:
        return shortestReal(cell.value).size();
    case ExportCell::Empty:
        break;
    }
    return 0;
}

/// Turns libxlsxwriter's outcome into an errno value for the file error.
int errnoOf(lxw_error error)
{
    switch (error) {
    case LXW_NO_ERROR:
        return 0;
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
        return ENOMEM;
    case LXW_ERROR_CREATING_XLSX_FILE:
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
        return errno != 0 ? errno : EIO;
    default:
        return EIO;
    }
}

/// A sheet's rows go to a temporary file as they are written, and libxlsxwriter does not check those
/// writes: 0 when all reached it, else the reason of the failure.
int spoolError(lxw_worksheet* sheet)
{
    FILE* spool = sheet->optimize_tmpfile;
    if (!spool)
        return 0;
    lxw_worksheet_write_single_row(sheet); // the row it still holds
    errno = 0;
    if (std::fflush(spool) == 0 && !std::ferror(spool))
        return 0;
    // The failed write's errno may be gone by now: a byte more tells the reason again.
    std::clearerr(spool);
    errno = 0;
    if (std::fputc(' ', spool) == EOF || std::fflush(spool) != 0)
        return errno != 0 ? errno : EIO;
    return EIO;
}

class Workbook
{
public:
    /// A workbook written to `path`, its temporary files in `folder`.
    Workbook(const std::filesystem::path& path, const std::filesystem::path& folder)
        : folder_(folder.string())
    {
        lxw_workbook_options options {};
        options.constant_memory = LXW_TRUE; // rows go out as they are written
        options.tmpdir = folder_.data();
        book_ = workbook_new_opt(path.c_str(), &options);
    }
    ~Workbook()
    {
        if (book_)
            workbook_close(book_); // only after a failure; the file is removed then
    }
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    lxw_workbook* get() const { return book_; }

    /// Notes the outcome of a call; the first failure is the one reported.
    void check(lxw_error error)
    {
        if (error != LXW_NO_ERROR && error_ == 0)
            error_ = errnoOf(error);
    }
    void check(const void* made)
    {
        if (!made && error_ == 0)
            error_ = ENOMEM;
    }
    int error() const { return error_; }

    /// Writes the workbook out: 0, or the reason of the first failure.
    int close(std::initializer_list<lxw_worksheet*> sheets)
    {
        for (lxw_worksheet* sheet : sheets)
            if (error_ == 0)
                error_ = spoolError(sheet);
        if (error_ != 0)
            return error_;
        errno = 0;
        const lxw_error error = workbook_close(book_);
        book_ = nullptr;
        return errnoOf(error);
    }

private:
    std::string folder_;
    lxw_workbook* book_ = nullptr;
    int error_ = 0;
};

int writeBook(
    const std::filesystem::path& path, const XlsxSheet& source, const std::vector<SettingRow>& setting)
{
    // The temporary files go beside the output, where the user asked for the space.
    std::filesystem::path folder = path.parent_path();
    if (folder.empty())
        folder = ".";
    Workbook book(path, folder);
    if (!book.get())
        return errno != 0 ? errno : ENOMEM;
    lxw_format* bold = workbook_add_format(book.get());
    book.check(bold);
    if (book.error())
        return book.error();
    format_set_bold(bold);

    // The table: the header (bold, frozen, filtered) and the rows; widths measured before any row is out.
    lxw_worksheet* sheet = workbook_add_worksheet(book.get(), source.name);
    lxw_worksheet* settings = workbook_add_worksheet(book.get(), "Settings");
    book.check(sheet);
    book.check(settings);
    if (book.error())
        return book.error();
    const auto& header = source.header;
    const lxw_col_t columns = static_cast<lxw_col_t>(header.size());
    std::vector<size_t> widths(header.size());
    for (size_t c = 0; c < header.size(); ++c)
        widths[c] = header[c].size();
    std::vector<ExportCell> cells;
    for (size_t r = 0; r < source.rows; ++r) {
        source.cells(r, cells);
        for (size_t c = 0; c < cells.size() && c < widths.size(); ++c)
            widths[c] = std::max(widths[c], shownLength(cells[c]));
    }
    if (source.rows >= LXW_ROW_MAX)
        return EFBIG;
    for (lxw_col_t c = 0; c < columns; ++c)
        book.check(worksheet_set_column(sheet, c, c, columnWidth(widths[c]), nullptr));
    worksheet_freeze_panes(sheet, 1, 0);
    book.check(worksheet_autofilter(sheet, 0, 0, static_cast<lxw_row_t>(source.rows), columns - 1));
    for (lxw_col_t c = 0; c < columns; ++c)
        book.check(worksheet_write_string(sheet, 0, c, xlsxCellText(header[c]).c_str(), bold));

    for (size_t r = 0; r < source.rows; ++r) {
        const lxw_row_t at = static_cast<lxw_row_t>(r + 1);
        source.cells(r, cells);
        for (size_t c = 0; c < cells.size(); ++c) {
            const lxw_col_t col = static_cast<lxw_col_t>(c);
            if (cells[c].kind == ExportCell::Text)
                book.check(
                    worksheet_write_string(sheet, at, col, xlsxCellText(cells[c].text).c_str(), nullptr));
            else if (cells[c].kind != ExportCell::Empty)
                book.check(worksheet_write_number(sheet, at, col, cells[c].value, nullptr));
        }
        if (book.error())
            return book.error();
    }

    // Settings: one setting per row.
    size_t labelWidth = 0, valueWidth = 0;
    for (const SettingRow& s : setting) {
        labelWidth = std::max(labelWidth, s.label.size());
        size_t longest = 0, line = 0;
        for (char16_t ch : s.text) {
            line = ch == u'\n' ? 0 : line + 1;
            longest = std::max(longest, line);
        }
        valueWidth = std::max(valueWidth, s.number ? shortestReal(*s.number).size() : longest);
    }
    book.check(worksheet_set_column(settings, 0, 0, columnWidth(labelWidth), bold));
    book.check(worksheet_set_column(settings, 1, 1, std::max(columnWidth(valueWidth), 12.0), nullptr));
    // A setting of several lines (the names of a file list) takes one row per line.
    lxw_row_t row = 0;
    for (const SettingRow& s : setting) {
        book.check(worksheet_write_string(settings, row, 0, xlsxCellText(s.label).c_str(), bold));
        if (s.number) {
            book.check(worksheet_write_number(settings, row++, 1, *s.number, nullptr));
            continue;
        }
        std::u16string_view rest = s.text;
        for (;;) {
            const size_t end = rest.find(u'\n');
            book.check(worksheet_write_string(
                settings, row++, 1, xlsxCellText(rest.substr(0, end)).c_str(), nullptr));
            if (end == std::u16string_view::npos)
                break;
            rest.remove_prefix(end + 1);
        }
    }
    return book.close({ sheet, settings });
}

} // namespace

std::vector<SettingRow> settingRows(const ExportTable& table)
{
    const ExportSettings& s = table.settings;
    std::vector<SettingRow> rows {
        { u"Program", u"Orvalis " + s.version, {} },
        { u"Date and time", s.dateTime, {} },
    };
    const auto number = [&](std::u16string label, double value) {
        rows.push_back({ std::move(label), {}, value });
    };
    if (s.loaded) {
        rows.push_back({ u"Loaded results file", s.loadedFile, {} });
    } else {
        rows.push_back({ u"Texts to explore", joinNames(s.exploreNames), {} });
        rows.push_back({ u"Format of the texts to explore", s.exploreFormat, {} });
        rows.push_back({ u"Reference corpus", joinNames(s.referenceNames), {} });
        rows.push_back({ u"Format of the reference corpus", s.referenceFormat, {} });
        if (!s.counted.empty())
            rows.push_back({ u"Count", s.counted, {} });
        rows.push_back({ u"Case sensitive", yesNo(s.caseSensitive), {} });
        rows.push_back({ u"Positive keywords only", yesNo(s.positiveOnly), {} });
        rows.push_back({ u"The reference corpus contains the text to explore", yesNo(s.contains), {} });
        rows.push_back({ u"Batch mode", yesNo(s.batch), {} });
    }
    for (const auto& [label, value] : s.filters)
        rows.push_back({ label, value, {} });
    for (const ExportBlock& block : table.blocks) {
        if (table.batch)
            rows.push_back({ u"File", block.file, {} });
        if (!s.loaded) {
            const Significance& sig = block.significance;
            number(u"Confidence level (%)", sig.level);
            rows.push_back({ u"Correction for multiple comparisons",
                std::u16string(correctionName(sig.correction)), {} });
            number(u"Word types compared (m)", static_cast<double>(sig.comparisons));
            number(u"Tail probability of the limits", sig.alpha);
        }
        number(u"Tokens in the reference corpus (N)", block.D);
        number(u"Tokens in the explored text (K)", block.Subd);
        if (block.texts) {
            number(u"Explored texts", static_cast<double>(block.texts->exploredTexts));
            if (block.texts->referenceTexts >= 0)
                number(u"Reference texts", static_cast<double>(block.texts->referenceTexts));
            else
                rows.push_back({ u"Reference texts", {}, {} });
        }
    }
    return rows;
}

void writeXlsxSheet(
    const std::filesystem::path& file, const XlsxSheet& sheet, const std::vector<SettingRow>& settings)
{
    // Refused before anything is written, with the limit named.
    if (sheet.rows >= LXW_ROW_MAX)
        throwCannotCreate(file, "File too large: a sheet holds at most 1,048,576 rows with the header");
    writeFileSafely(
        file, [&](int, const std::filesystem::path& path) { return writeBook(path, sheet, settings); });
}

void writeXlsx(const std::filesystem::path& file, const ExportTable& table)
{
    // The rows of all blocks in turn, found from where each block begins.
    std::vector<size_t> starts { 0 };
    for (const ExportBlock& block : table.blocks)
        starts.push_back(starts.back() + block.rows.size());
    XlsxSheet sheet;
    sheet.name = "Keywords";
    sheet.header = exportHeader(table.batch);
    sheet.rows = starts.back();
    sheet.cells = [&](size_t r, std::vector<ExportCell>& cells) {
        const size_t b
            = static_cast<size_t>(std::upper_bound(starts.begin(), starts.end(), r) - starts.begin()) - 1;
        const ExportBlock& block = table.blocks[b];
        cells.clear();
        if (table.batch)
            cells.push_back(ExportCell { ExportCell::Text, block.file, 0 });
        for (const ExportCell& cell : exportCells(block.rows[r - starts[b]], block))
            cells.push_back(cell);
    };
    writeXlsxSheet(file, sheet, settingRows(table));
}

} // namespace orvalis
