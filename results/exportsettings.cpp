#include "results/exportsettings.h"

#include <ctime>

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

ExportSettings exportSettingsOfRun(const RunSettings& settings)
{
    ExportSettings s = madeNow();
    s.exploreNames = settings.exploreNames;
    s.referenceNames = settings.referenceNames;
    s.exploreFormat = inputFormatName(settings.exploreFormat);
    s.referenceFormat = inputFormatName(settings.referenceFormat);
    s.caseSensitive = settings.caseSensitive;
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
    s.loadedFile = fromUtf8((ec ? file : full).lexically_normal().string());
    return s;
}

std::u16string inputFormatName(int format)
{
    static const char16_t* const kNames[] = {
        u"Standard text (UTF-8)",
        u"Arabic text (UTF-8), vocalisation insensitive",
        u"Words delimited by new lines (UTF-8)",
        u"Words delimited by white spaces (UTF-8)",
        u"Words delimited by tabs (UTF-8)",
        u"Concordance ( UTF-8)",
    };
    if (format < 0 || format >= static_cast<int>(std::size(kNames)))
        return {};
    return kNames[format];
}

std::u16string localDateTimeNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    char buffer[32];
    const size_t length = std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &local);
    return fromUtf8(std::string_view(buffer, length));
}

} // namespace orvalis
