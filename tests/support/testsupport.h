// Small helpers shared by the tests: temporary folders, files of given bytes, a recording sink.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/base/count.h"
#include "analysis/base/messagesink.h"
#include "analysis/base/plaintwins.h"
#include "analysis/frequencylists/frequencylist.h"
#include "analysis/statistics/statistics.h"
#include "analysis/text/utf.h"

namespace orvalis::test {

/// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    /// Writes `bytes` to `name` in the folder and returns the file's path.
    std::filesystem::path write(const std::string& name, std::string_view bytes) const;

private:
    std::filesystem::path path_;
};

/// Reads a whole file as bytes.
std::string readBytes(const std::filesystem::path& file);

/// Collects the texts given to it, and counts the showings of new results.
class RecordingSink : public MessageSink, public ResultsPresenter
{
public:
    void show(const std::u16string& text) override { texts.push_back(text); }
    void note(const std::u16string& text) override { notes.push_back(text); }
    void showNewResults() override { ++shown; }

    std::vector<std::u16string> texts;
    std::vector<std::u16string> notes; // the remarks on the input, apart from the texts shown
    int shown = 0;
};

/// The shared real corpora, or an empty path when they are not there (tests then skip).
std::filesystem::path sharedCorpora();

/// A frequency list in a form that prints readably and compares regardless of order.
using Counts = std::map<std::u16string, Count>;
Counts counts(const FrequencyList& list);

/// The word types in the list's own order, with their counts.
using Ordered = std::vector<std::pair<std::u16string, Count>>;
Ordered ordered(const FrequencyList& list);

/// Checks the results of the worked example: reference {A: 52, B: 10, C: 48} (the explored text merged
/// in), explored text {B: 8, A: 2}, level 95, every word type evaluated. The totals, and one row per
/// word type in any order.
void expectWorkedExampleRows(const Results& results);

/// Writes the worked example's files into `dir`: reference.txt {A: 50, B: 2, C: 48} and explore.txt
/// {B: 8, A: 2}, as running text.
void writeWorkedExampleFiles(const TempDir& dir);

/// What a run of orvalis-cli gave: exit status, stdout and stderr.
struct CliOutcome
{
    int status = -1;
    std::string out;
    std::string err;
};

/// Runs orvalis-cli with `args` in `folder` under LC_ALL=`locale`, its environment changed further by
/// `environment` (what `env` takes: "-u DISPLAY NAME=value").
CliOutcome runCli(const std::filesystem::path& folder, const std::vector<std::string>& args,
    const std::string& locale = "C", const std::string& environment = "");

/// The threads of this process now.
size_t threadsOfProcess();

/// While it lives, this process may run on one CPU only (as under `taskset -c 0`); the CPUs it was
/// allowed on before are allowed again at the end.
class OneCpu
{
public:
    OneCpu();
    ~OneCpu();
    OneCpu(const OneCpu&) = delete;
    OneCpu& operator=(const OneCpu&) = delete;

private:
    std::vector<unsigned char> before_; // a cpu_set_t
};

/// Watches the threads of this process from construction to `stop()`: those the worker pools start,
/// counted exactly, and the most seen at once beyond those at the start, by a thread of its own that
/// looks at the process (it can miss a short-lived thread, above all on one CPU, but never sees one
/// that was not there: a thread started outside the pools shows as more seen than started).
class ExtraThreads
{
public:
    ExtraThreads();
    ~ExtraThreads();
    ExtraThreads(const ExtraThreads&) = delete;
    ExtraThreads& operator=(const ExtraThreads&) = delete;

    /// Stops watching, and returns the most threads seen beyond those at the start.
    size_t stop();
    /// Stops watching, and returns the threads the pools started meanwhile.
    uint64_t started();

private:
    struct State;
    std::unique_ptr<State> state_;
};

/// Forces the plain twins `twins` (large blocks included) while it lives; then those forced before
/// come back. For a test that compares a fast path with its twin whatever the suite forces.
class ForcedPlainTwins
{
public:
    explicit ForcedPlainTwins(const PlainTwins& twins);
    ~ForcedPlainTwins();
    ForcedPlainTwins(const ForcedPlainTwins&) = delete;
    ForcedPlainTwins& operator=(const ForcedPlainTwins&) = delete;

private:
    PlainTwins before_;
};

/// UTF-8 bytes of a UTF-16 text, for building fixtures.
inline std::string u8(std::u16string_view text)
{
    return toUtf8(text);
}

/// The bytes of a UTF-16 text with its byte-order mark, big- or little-endian.
inline std::string utf16WithMark(std::u16string_view text, bool bigEndian)
{
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t c : text) {
        const char hi = static_cast<char>(c >> 8), lo = static_cast<char>(c & 0xFF);
        bytes += bigEndian ? hi : lo;
        bytes += bigEndian ? lo : hi;
    }
    return bytes;
}

} // namespace orvalis::test
