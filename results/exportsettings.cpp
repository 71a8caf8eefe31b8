/*
 * Makes the record that tells how exported rows came about, from a run's settings or from the
 * results file that was loaded. Both ways start with the program version and the local time, then
 * fill only their own part of the record. The filters stay empty here.
 */
#include "results/exportsettings.h"

#include <ctime>

#include "analysis/base/inputformat.h"
#include "analysis/text/utf.h"

namespace orvalis {

namespace {

ExportSettings madeNow()
{
    ExportSettings s;
    s.version = fromUtf8(ORVALIS_VERSION);
    s.dateTime = localDateTimeNow();
    return s;
}

} // namespace

std::u16string countedAttribute(const RunSettings& settings)
{
    if (!isTaggedFormat(settings.exploreFormat) && !isTaggedFormat(settings.referenceFormat))
        return {};
    return fromUtf8(attributeName(settings.tagged.attribute));
}

ExportSettings exportSettingsOfRun(const RunSettings& settings)
{
    ExportSettings s = madeNow();
    s.exploreNames = settings.exploreNames;
    s.referenceNames = settings.referenceNames;
    s.exploreFormat = std::u16string(inputFormatText(settings.exploreFormat));
    s.referenceFormat = std::u16string(inputFormatText(settings.referenceFormat));
    s.caseSensitive = settings.caseSensitive;
    s.counted = countedAttribute(settings);
    s.positiveOnly = settings.positiveOnly;
    s.contains = settings.contains;
    s.batch = settings.batch;
    return s;
}

ExportSettings exportSettingsOfLoad(const std::filesystem::path& file)
{
    ExportSettings s = madeNow();
    s.loaded = true;
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(file, ec);
    // A failure of absolute() arrives in `ec` rather than as an exception, and the path as given
    // is then recorded.
    s.loadedFile = fromUtf8((ec ? file : full).lexically_normal().string());
    return s;
}

std::u16string localDateTimeNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    char buffer[32];
    // strftime returns the length without the closing null, 19 for a four-digit year, so 32 bytes
    // leave room and the view ends exactly at the text.
    const size_t length = std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &local);
    return fromUtf8(std::string_view(buffer, length));
}

} // namespace orvalis
