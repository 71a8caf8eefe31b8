// What the Settings sheet of an export says about how its rows were made.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "analysis/run/run.h"
#include "results/resultslist.h"

namespace orvalis {

/// The settings of the run that made the exported rows, or the results file they were loaded from.
/// The front end fills it; the totals and the tail probability come with each block of rows.
struct ExportSettings
{
    std::u16string version; // of the program
    std::u16string dateTime; // of the export, as the user reads it
    bool loaded = false; // the rows come from a results file, not from a run
    std::u16string loadedFile; // its full name, when loaded

    // The run settings, when not loaded.
    std::vector<std::u16string> exploreNames;
    std::vector<std::u16string> referenceNames;
    std::u16string exploreFormat; // the format's item text
    std::u16string referenceFormat;
    bool caseSensitive = true;
    std::u16string counted; // the attribute counted (word, lemma, tag, lemma+tag) when a list is tagged
    bool positiveOnly = true;
    bool contains = false;
    bool batch = false;

    /// The filters that chose the rows among all (label, value), none when every row is shown.
    std::vector<std::pair<std::u16string, std::u16string>> filters;
};

/// What the run counted, as the front ends name it ("lemma"), when a list of it is in a tagged format;
/// empty when neither is (their tokens are words).
std::u16string countedAttribute(const RunSettings& settings);

/// The record of a run with these settings (as the run left its name lists), made now.
ExportSettings exportSettingsOfRun(const RunSettings& settings);

/// The record of rows loaded from a results file, made now.
ExportSettings exportSettingsOfLoad(const std::filesystem::path& file);

/// The local date and time now, "YYYY-MM-DD HH:MM:SS".
std::u16string localDateTimeNow();

} // namespace orvalis
