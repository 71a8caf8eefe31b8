#include "results/export_xlsx.h"

#include <algorithm>
#include <cerrno>

#include <xlsxwriter.h>

#include "analysis/base/error.h"
#include "analysis/files/safewrite.h"
#include "analysis/reading/textfile.h"
#include "analysis/statistics/correction.h"
#include "results/export_csv.h"

namespace orvalis {

namespace {

std::u16string yesNo(bool value)
{
    return value ? u"Yes" : u"No";
}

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

// Excel holds at most 32767 characters in a cell; a longer word type is cut, never inside a pair.
std::string cellUtf8(std::u16string_view text)
{
    constexpr size_t kMax = 32767;
    if (text.size() > kMax) {
        size_t keep = kMax;
        if (text[keep - 1] >= 0xD800 && text[keep - 1] <= 0xDBFF)
            --keep;
        text = text.substr(0, keep);
    }
    return toUtf8(text);
}

/// The width of a column that shows `characters` characters, within reason.
double columnWidth(size_t characters)
{
    return static_cast<double>(std::clamp<size_t>(characters, 6, 60)) + 2;
}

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
        return errno != 0 ? errno : EIO;
    default:
        return EIO;
    }
}

class Workbook
{
public:
    explicit Workbook(const std::filesystem::path& path)
    {
        lxw_workbook_options options {};
        options.constant_memory = LXW_TRUE; // rows go out as they are written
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
    lxw_error close()
    {
        errno = 0;
        const lxw_error error = workbook_close(book_);
        book_ = nullptr;
        return error;
    }

private:
    lxw_workbook* book_ = nullptr;
};

int writeBook(const std::filesystem::path& path, const ExportTable& table)
{
    Workbook book(path);
    if (!book.get())
        return ENOMEM;
    lxw_format* bold = workbook_add_format(book.get());
    format_set_bold(bold);
    lxw_format* wrap = workbook_add_format(book.get());
    format_set_text_wrap(wrap);
    format_set_align(wrap, LXW_ALIGN_VERTICAL_TOP);

    // Keywords: the header (bold, frozen, filtered) and the rows; widths measured before any row is out.
    lxw_worksheet* sheet = workbook_add_worksheet(book.get(), "Keywords");
    const auto header = exportHeader(table.batch);
    const lxw_col_t columns = static_cast<lxw_col_t>(header.size());
    const lxw_col_t first = table.batch ? 1 : 0;
    std::vector<size_t> widths(header.size());
    for (size_t c = 0; c < header.size(); ++c)
        widths[c] = header[c].size();
    size_t rows = 0;
    for (const ExportBlock& block : table.blocks) {
        rows += block.rows.size();
        for (const ExportRow& row : block.rows) {
            if (table.batch)
                widths[0] = std::max(widths[0], block.file.size());
            const auto cells = exportCells(row, block);
            for (size_t c = 0; c < cells.size(); ++c)
                widths[first + c] = std::max(widths[first + c], shownLength(cells[c]));
        }
    }
    if (rows >= LXW_ROW_MAX)
        return EFBIG;
    for (lxw_col_t c = 0; c < columns; ++c)
        worksheet_set_column(sheet, c, c, columnWidth(widths[c]), nullptr);
    worksheet_freeze_panes(sheet, 1, 0);
    worksheet_autofilter(sheet, 0, 0, static_cast<lxw_row_t>(rows), columns - 1);
    for (lxw_col_t c = 0; c < columns; ++c)
        worksheet_write_string(sheet, 0, c, cellUtf8(header[c]).c_str(), bold);

    lxw_row_t at = 1;
    for (const ExportBlock& block : table.blocks) {
        const std::string file = cellUtf8(block.file);
        for (const ExportRow& row : block.rows) {
            if (table.batch)
                worksheet_write_string(sheet, at, 0, file.c_str(), nullptr);
            const auto cells = exportCells(row, block);
            for (size_t c = 0; c < cells.size(); ++c) {
                const lxw_col_t col = static_cast<lxw_col_t>(first + c);
                if (cells[c].kind == ExportCell::Text)
                    worksheet_write_string(sheet, at, col, cellUtf8(cells[c].text).c_str(), nullptr);
                else if (cells[c].kind != ExportCell::Empty)
                    worksheet_write_number(sheet, at, col, cells[c].value, nullptr);
            }
            ++at;
        }
    }

    // Settings: one setting per row.
    lxw_worksheet* settings = workbook_add_worksheet(book.get(), "Settings");
    const std::vector<SettingRow> setting = settingRows(table);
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
    worksheet_set_column(settings, 0, 0, columnWidth(labelWidth), bold);
    worksheet_set_column(settings, 1, 1, std::max(columnWidth(valueWidth), 12.0), nullptr);
    for (size_t r = 0; r < setting.size(); ++r) {
        const lxw_row_t row = static_cast<lxw_row_t>(r);
        worksheet_write_string(settings, row, 0, cellUtf8(setting[r].label).c_str(), bold);
        if (setting[r].number)
            worksheet_write_number(settings, row, 1, *setting[r].number, nullptr);
        else
            worksheet_write_string(settings, row, 1, cellUtf8(setting[r].text).c_str(),
                setting[r].text.find(u'\n') != std::u16string::npos ? wrap : nullptr);
    }
    return errnoOf(book.close());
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
        rows.push_back({ u"Case sensitive", yesNo(s.caseSensitive), {} });
        rows.push_back({ u"Positive keywords only", yesNo(s.positiveOnly), {} });
        rows.push_back({ u"The reference corpus contains the text to explore", yesNo(s.contains), {} });
        rows.push_back({ u"Batch mode", yesNo(s.batch), {} });
    }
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
    }
    return rows;
}

void writeXlsx(const std::filesystem::path& file, const ExportTable& table)
{
    // Refused before anything is written, with the limit named.
    size_t rows = 0;
    for (const ExportBlock& block : table.blocks)
        rows += block.rows.size();
    if (rows >= LXW_ROW_MAX)
        throwCannotCreate(file, "File too large: a sheet holds at most 1,048,576 rows with the header");
    writeFileSafely(file, [&](int, const std::filesystem::path& path) { return writeBook(path, table); });
}

} // namespace orvalis
