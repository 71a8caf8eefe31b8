/*
 * Takes a list of input files and a format number and adds the files' word counts to a frequency
 * list. The list is cleaned first, then the number picks the way: lists with text counts and
 * tagged formats go to readers of their own, the rest either to the plain twin or to the switch.
 * There the running-text, line and delimiter formats differ only in the `Format` they pass to
 * `countFiles`, while frequency lists are read in a loop on the calling thread.
 */
#include "analysis/counting/counting.h"

#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <system_error>

#include "analysis/base/plaintwins.h"
#include "analysis/counting/parallelcounting.h"
#include "analysis/counting/plaincounting.h"
#include "analysis/counting/taggedcounting.h"
#include "analysis/files/filenames.h"
#include "analysis/files/namelist.h"
#include "analysis/frequencylists/frequencylistreader.h"
#include "analysis/frequencylists/textfrequencylist.h"

namespace orvalis {

namespace {

void NactiText(FrequencyList& Slovnik, const NameList& names, const CountingOptions& options)
{
    // The `true` only permits folding: case is folded when `options.caseSensitive` is false as
    // well. The counting keeps a reference to this temporary, which lives until `countFiles`
    // returns.
    countFiles(Slovnik, names, options, Format { Decoding::ByteOrderMark, true, Cut::WordRuns });
}

void NactiArabskyText(FrequencyList& Slovnik, const NameList& names, const CountingOptions& options)
{
    countFiles(Slovnik, names, options, Format { Decoding::Utf8, true, Cut::ArabicRuns });
}

void NactiRadky(FrequencyList& Slovnik, const NameList& names, const CountingOptions& options)
{
    countFiles(Slovnik, names, options, Format { Decoding::Utf8, true, Cut::WholeLines });
}

void NactiOddelene(
    FrequencyList& Slovnik, const NameList& names, const CountingOptions& options, char16_t delimiter)
{
    // Blocks of this cut end at line breaks, not at the delimiter, so a token may run on into the
    // next block; the counting joins such pieces before adding them.
    countFiles(Slovnik, names, options, Format { Decoding::Utf8, true, Cut::Delimited, delimiter });
}

/// A frequency list holds about one word type per line: counted on threads, each type would be added
/// twice. Its files are read here, one after the other, straight into `Slovnik`.
void NactiKonkordanci(FrequencyList& Slovnik, const NameList& names, const CountingOptions& options)
{
    RunProgress* const progress = options.progress;
    const std::function<void(size_t)> onBytes = progressByBytes(names, progress);
    for (const std::u16string& name : names) {
        // A cancel throws from here, between two files; what earlier files added stays in
        // `Slovnik`.
        if (progress)
            progress->throwIfCancelled();
        const SkippedLines skipped = readFrequencyListFile(Slovnik, nameToPath(name), onBytes);
        if (skipped.count > 0 && options.notes)
            options.notes->note(skippedLinesText(skipped, name));
    }
}

} // namespace

void readTextFrequencyLists(
    FrequencyList& Slovnik, TextCounts& texts, const NameList& names, const CountingOptions& options)
{
    RunProgress* const progress = options.progress;
    if (progress)
        startProgress(names, *progress);
    // Files are read in list order, so new word types and texts join in that order too.
    for (const std::u16string& name : names) {
        if (progress)
            progress->throwIfCancelled();
        const std::filesystem::path path = nameToPath(name);
        const SkippedLines skipped = readTextFrequencyListFile(Slovnik, texts, path, name);
        if (skipped.count > 0 && options.notes)
            options.notes->note(skippedTextLinesText(skipped, name));
        // With an error code `file_size` does not throw. On failure its result is no usable size,
        // so the progress is then left as it is. Otherwise it advances by the whole file at once,
        // after the reading.
        std::error_code error;
        const uintmax_t bytes = std::filesystem::file_size(path, error);
        if (progress && !error)
            progress->advance(static_cast<size_t>(bytes));
    }
}

void zmer(
    FrequencyList& Slovnik, NameList& JmenavStupuAktualne, int DruhVstupu, const CountingOptions& options)
{
    // This changes the caller's own list. File indexes reported during the counting refer to the
    // cleaned list, so they must be looked up there, not in a copy made before.
    cleanNameList(JmenavStupuAktualne);
    countCleanedNames(Slovnik, JmenavStupuAktualne, DruhVstupu, options);
}

void countCleanedNames(
    FrequencyList& Slovnik, const NameList& names, int DruhVstupu, const CountingOptions& options)
{
    if (DruhVstupu == TextFrequencyList) {
        TextCounts texts; // a count without texts needs only the lists' counts
        readTextFrequencyLists(Slovnik, texts, names, options);
        return;
    }
    if (isTaggedFormat(DruhVstupu)) {
        countTaggedFiles(Slovnik, names, DruhVstupu, options); // with a plain twin of its own
        return;
    }
    // Tested after the two branches above, so a forced twin takes only the formats that reach this
    // point, unknown numbers included.
    if (plainTwinForced(PlainTwin::Counting)) {
        notePlainTwin(PlainTwin::Counting);
        countFilesPlainly(Slovnik, names, DruhVstupu, options);
        return;
    }
    switch (DruhVstupu) {
    case StandardText:
        NactiText(Slovnik, names, options);
        break;
    case ArabicText:
        NactiArabskyText(Slovnik, names, options);
        break;
    case WordsByLines:
        NactiRadky(Slovnik, names, options);
        break;
    case WordsBySpaces:
        NactiOddelene(Slovnik, names, options, u' ');
        break;
    case WordsByTabs:
        NactiOddelene(Slovnik, names, options, u'\t');
        break;
    case Concordance:
        NactiKonkordanci(Slovnik, names, options);
        break;
    default:
        break; // an unknown format reads nothing
    }
}

} // namespace orvalis
