/*
 * Counts the files named by a list on a worker thread, writes the result as a frequency list and
 * tells the user what was written. countToFrequencyList checks the request, asks for the output
 * file, cleans a copy of the names, runs the count and then writes; its early returns all come
 * before the write, so they leave the chosen file as it was. Notes raised during the count are
 * collected and shown after it. countSummary builds the closing message from the figures the
 * writer gives back.
 */
#include "ui/countlist.h"

#include <exception>
#include <filesystem>
#include <vector>

#include <QLocale>
#include <QStringList>
#include <QWidget>

#include "analysis/base/messages.h"
#include "analysis/base/progress.h"
#include "analysis/counting/counting.h"
#include "analysis/files/filenames.h"
#include "analysis/files/namechecks.h"
#include "analysis/frequencylists/frequencylistwriter.h"
#include "ui/filedialogs.h"
#include "ui/prompts.h"
#include "ui/runner.h"

namespace orvalis {

namespace {

/// The notes of the counting (skipped lines of frequency lists), kept to be said at the end.
class KeptNotes : public MessageSink
{
public:
    // Both kinds of text go into one list in the order they come, because a worker thread must not
    // open a message box.
    void show(const std::u16string& text) override { texts.push_back(text); }
    void note(const std::u16string& text) override { texts.push_back(text); }
    std::vector<std::u16string> texts; // written by the worker, read once it has ended
};

QString grouped(uint64_t number)
{
    QString digits = QString::number(number);
    // Goes from the right, so that a comma put in does not shift the places still to come: 1234567
    // gets one at 4, then one at 1, giving 1,234,567. With three digits or fewer `at` starts at 0
    // or below and nothing is inserted, which needs the signed qsizetype.
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, QLatin1Char(','));
    return digits;
}

} // namespace

QString countSummary(uint64_t types, uint64_t tokens, size_t files, const QString& file,
    uint64_t leftOutTypes, uint64_t zeroTypes, const NameList& missing)
{
    QStringList lines;
    // The first call fills %1 to %4 in one pass, and the file name goes in with the last call, so
    // a % sign in the name is not taken for a place marker.
    lines << QStringLiteral("Counted %1 word %2 (%3 %4) of %5 %6 into \"%7\".")
                 .arg(grouped(types), types == 1 ? QStringLiteral("type") : QStringLiteral("types"),
                     grouped(tokens), tokens == 1 ? QStringLiteral("token") : QStringLiteral("tokens"))
                 .arg(files)
                 .arg(files == 1 ? QStringLiteral("file") : QStringLiteral("files"), file);
    if (!missing.empty()) {
        QStringList quoted;
        for (const std::u16string& name : missing)
            quoted << QLatin1Char('"') + QString::fromStdU16String(name) + QLatin1Char('"');
        lines << QStringLiteral("Left out, no such file: %1").arg(quoted.join(QStringLiteral(", ")));
    }
    if (leftOutTypes > 0)
        lines << QStringLiteral("Left out %1 word type(s) with a tab or a line break, which a frequency list "
                                "cannot hold.")
                     .arg(grouped(leftOutTypes));
    if (zeroTypes > 0)
        lines << QStringLiteral("Left out %1 word type(s) whose count wrapped around to 0 (counts are modulo "
                                "2^32).")
                     .arg(grouped(zeroTypes));
    return lines.join(QLatin1Char('\n'));
}

void countToFrequencyList(
    QWidget* window, const CountRequest& request, FileDialogs& dialogs, Prompts& prompts)
{
    if (request.names.empty()) {
        prompts.message(window, QStringLiteral("The list names no file to count."));
        return;
    }
    // The text is also the flag: empty means that the format and the attribute go together. Tested
    // before the dialog, so that nobody picks a file for a count that cannot start.
    if (const std::u16string problem = attributeProblem(request.format, request.attribute);
        !problem.empty()) {
        prompts.message(window, QString::fromStdU16String(problem));
        return;
    }
    const QString file = dialogs.frequencyListFile(window);
    if (file.isEmpty())
        return;

    // The list in the window stays as it is: the count cleans a copy of its names.
    NameList names = request.names;
    // Must come before the count: the count and the number of files in the closing message both
    // use `names` as this call leaves it.
    const NameList missing = namesLeftOut(names);
    RunProgress progress;
    KeptNotes notes;
    CountingOptions options;
    options.caseSensitive = request.caseSensitive;
    options.ansiCodePage = request.ansiCodePage;
    options.progress = &progress;
    options.notes = &notes;
    options.tagged.attribute = request.attribute;
    FrequencyList counts;
    // The progress, the notes and the counts are declared outside the block, so they outlive the
    // background run that refers to them. Only Cancelled is caught; any other exception goes on to
    // the caller.
    try {
        BackgroundRun background(window, progress);
        background.run([&] {
            progress.startPhase(RunPhase::ReadingReference, 0);
            zmer(counts, names, request.format, options);
        });
    } catch (const Cancelled&) {
        return; // the user stopped it: nothing is written
    }
    // Shown before the test for an empty result, so that a count that found nothing still tells
    // which lines were skipped.
    for (const std::u16string& text : notes.texts)
        prompts.message(window, QString::fromStdU16String(text));
    if (counts.empty()) {
        prompts.message(window, QString::fromStdU16String(msg::kNoData));
        return;
    }
    const FrequencyListSummary summary = writeFrequencyList(nameToPath(file.toStdU16String()), counts);
    prompts.message(window,
        countSummary(summary.types, summary.tokens, names.size(), file, summary.leftOutTypes,
            summary.zeroTypes, missing));
}

} // namespace orvalis
