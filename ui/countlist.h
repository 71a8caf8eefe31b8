// "Count to frequency list…": the files of one of the main window's lists counted as a run reads them
// and written as a frequency list (format 5), as orvalis-cli count does.
#pragma once

#include <cstddef>
#include <cstdint>

#include <QString>

#include "analysis/base/tagging.h"
#include "analysis/reading/encoding.h"
#include "analysis/text/utf.h"

class QWidget;

namespace orvalis {

class FileDialogs;
class Prompts;

/// What to count: the names of a list as the window shows them, its format and the case setting.
struct CountRequest
{
    NameList names;
    int format = 0;
    bool caseSensitive = true;
    AnsiCodePage ansiCodePage;
    TokenAttribute attribute = TokenAttribute::Word; // what a token of a tagged format counts as
};

/// Asks for the file to write, counts on a worker thread (with the progress box of a run, and Cancel),
/// writes the frequency list safely, and says what was written. Failures are thrown.
void countToFrequencyList(
    QWidget* window, const CountRequest& request, FileDialogs& dialogs, Prompts& prompts);

/// The closing message: "Counted 3 word types (10 tokens) of 1 file into "/a/b.tsv"." and a line for
/// each thing left out.
QString countSummary(uint64_t types, uint64_t tokens, size_t files, const QString& file,
    uint64_t leftOutTypes, uint64_t zeroTypes, const NameList& missing);

} // namespace orvalis
