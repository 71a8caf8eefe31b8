/*
 * Gives the tests their fixtures and their control over process-wide state. Files go into a folder
 * of their own, the command line program runs there through the shell, and its output comes back
 * as bytes read from files. The guard objects record the present state in their constructor,
 * change it, and put it back in their destructor, so nested guards must end in reverse order. The
 * thread watcher runs beside the code under test, and its figures are final once it has been
 * joined.
 */
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/wait.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "analysis/base/workerpool.h"
#include "analysis/memory/largememory.h"

namespace orvalis::test {

TempDir::TempDir()
{
    std::random_device rd;
    for (;;) {
        auto candidate = std::filesystem::temp_directory_path() / ("orvalis-test-" + std::to_string(rd()));
        // create_directory returns false when the name is already taken, so the loop draws another
        // number and two runs never share a folder. Other failures throw.
        if (std::filesystem::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
}

TempDir::~TempDir()
{
    std::error_code ec;
    // A test may have taken rights away from the folder. Without them its entries could not be
    // listed or removed. The error code keeps both calls from throwing out of the destructor.
    std::filesystem::permissions(
        path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

std::filesystem::path TempDir::write(const std::string& name, std::string_view bytes) const
{
    auto file = path_ / name;
    // `name` may hold subfolders, as in "a/b.txt".
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file;
}

// A file that cannot be opened gives an empty string, just as an empty file does.
std::string readBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

namespace {

PlainTwins forcedNow()
{
    return PlainTwins { plainTwinForced(PlainTwin::Counting), plainTwinForced(PlainTwin::Kwic),
        plainTwinForced(PlainTwin::Limits), plainLargeMemory() };
}

void force(const PlainTwins& twins)
{
    setPlainTwins(twins);
    // The large memory switch is set by a call of its own, so both calls are needed to restore
    // what forcedNow() read.
    setPlainLargeMemory(twins.memory);
}

} // namespace

ForcedPlainTwins::ForcedPlainTwins(const PlainTwins& twins)
    : before_(forcedNow())
{
    force(twins);
}

ForcedPlainTwins::~ForcedPlainTwins()
{
    force(before_);
}

Counts counts(const FrequencyList& list)
{
    Counts out;
    for (const auto& [type, box] : list)
        out[std::u16string(type)] = box.H;
    return out;
}

Ordered ordered(const FrequencyList& list)
{
    Ordered out;
    for (const auto& [type, box] : list)
        out.emplace_back(type, box.H);
    return out;
}

std::filesystem::path sharedCorpora()
{
    std::filesystem::path corpora = ORVALIS_SHARED_CORPORA;
    std::error_code ec;
    return std::filesystem::is_directory(corpora, ec) ? corpora : std::filesystem::path {};
}

void expectWorkedExampleRows(const Results& results)
{
    // The reference's 100 words and the 10 explored give 110, while F below stays the count
    // without the explored text: 50 + 2 + 48.
    EXPECT_EQ(results.D, 110u);
    EXPECT_EQ(results.Subd, 10u);
    ASSERT_EQ(results.Data.count(), 3u);
    struct Expected
    {
        const char16_t* word;
        double mr;
        Count F, FSub, LCL, UCL;
    };
    const Expected expected[] = {
        { u"A", 1.0, 50, 2, 1, 9 },
        { u"B", 2.0, 2, 8, 0, 4 },
        { u"C", 0.0, 48, 0, 1, 8 },
    };
    for (const auto& e : expected) {
        size_t i = 0;
        while (i < results.Data.count() && results.Data.text(i) != e.word)
            ++i;
        // Ends the check here when the word is missing, so that record(i) is not asked for a row
        // past the end.
        ASSERT_LT(i, results.Data.count()) << toUtf8(e.word);
        const TDatova& row = results.Data.record(i);
        EXPECT_EQ(row.LPR, e.mr) << toUtf8(e.word);
        EXPECT_EQ(row.F, e.F) << toUtf8(e.word);
        EXPECT_EQ(row.FSub, e.FSub) << toUtf8(e.word);
        EXPECT_EQ(row.LCL, e.LCL) << toUtf8(e.word);
        EXPECT_EQ(row.UCL, e.UCL) << toUtf8(e.word);
    }
}

void writeWorkedExampleFiles(const TempDir& dir)
{
    auto repeat = [](const std::string& word, int times) {
        std::string out;
        for (int i = 0; i < times; ++i)
            out += word + " ";
        return out;
    };
    dir.write("reference.txt", repeat("A", 50) + repeat("B", 2) + "\n" + repeat("C", 48));
    dir.write("explore.txt", repeat("B", 8) + repeat("A", 2));
}

namespace {

// Inside single quotes the shell takes everything literally but the quote itself, which is closed,
// escaped and reopened: it's becomes 'it'\''s'.
std::string shellQuote(const std::string& arg)
{
    std::string q = "'";
    for (char c : arg)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

} // namespace

CliOutcome runCli(const std::filesystem::path& folder, const std::vector<std::string>& args,
    const std::string& locale, const std::string& environment)
{
    // `environment` stays unquoted so that the shell splits it into separate arguments for env.
    // LC_ALL follows it and therefore wins over one set there. `folder` should be absolute, since
    // the redirections are opened after the cd.
    std::string command = "cd " + shellQuote(folder.string()) + " && "
        + (environment.empty() ? std::string() : "env " + environment + " ") + "LC_ALL=" + locale + " "
        + shellQuote(ORVALIS_CLI_PATH);
    for (const auto& a : args)
        command += " " + shellQuote(a);
    command
        += " >" + shellQuote((folder / "stdout").string()) + " 2>" + shellQuote((folder / "stderr").string());
    CliOutcome o;
    const int raw = std::system(command.c_str());
    // -1 also covers a failed system() call. An exit status of 2 arrives as 512 in `raw` and comes
    // out as 2.
    o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    o.out = readBytes(folder / "stdout");
    o.err = readBytes(folder / "stderr");
    return o;
}

size_t threadsOfProcess()
{
    size_t threads = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        ++threads;
    return threads;
}

OneCpu::OneCpu()
    : before_(sizeof(cpu_set_t))
{
    cpu_set_t allowed;
    // Pid 0 means the calling thread. Threads it starts later inherit its mask, but those already
    // running keep theirs, so this guard belongs before the threads under test.
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        throw std::runtime_error("cannot read the CPUs allowed");
    std::memcpy(before_.data(), &allowed, sizeof allowed);
    int first = 0;
    while (!CPU_ISSET(first, &allowed))
        ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    if (sched_setaffinity(0, sizeof one, &one) != 0)
        throw std::runtime_error("cannot keep to one CPU");
}

OneCpu::~OneCpu()
{
    cpu_set_t allowed;
    std::memcpy(&allowed, before_.data(), sizeof allowed);
    sched_setaffinity(0, sizeof allowed, &allowed);
}

struct ExtraThreads::State
{
    std::atomic<bool> stopping { false };
    size_t atStart = 0;
    size_t most = 0;
    uint64_t startedBefore = 0;
    uint64_t startedAfter = 0;
    std::thread watcher;
};

ExtraThreads::ExtraThreads()
    : state_(std::make_unique<State>())
{
    // The watcher holds a bare pointer to the state, which stays valid because the destructor
    // joins the thread before the state is freed. `most` needs no atomic: it is read only after
    // the join.
    state_->watcher = std::thread([state = state_.get()] {
        while (!state->stopping.load()) {
            state->most = std::max(state->most, threadsOfProcess());
            std::this_thread::yield();
        }
    });
    state_->atStart = threadsOfProcess(); // the watcher among them
    state_->startedBefore = WorkerPool::threadsStarted();
}

ExtraThreads::~ExtraThreads()
{
    stop();
}

size_t ExtraThreads::stop()
{
    // Only the first call ends the watch; later ones skip this and return the same figure.
    if (state_->watcher.joinable()) {
        state_->startedAfter = WorkerPool::threadsStarted();
        state_->stopping = true;
        state_->watcher.join();
    }
    // With 3 threads at the start and 7 at the peak this gives 4. The comparison keeps the
    // unsigned difference from wrapping when the watcher saw fewer, or never got to look.
    return state_->most > state_->atStart ? state_->most - state_->atStart : 0;
}

uint64_t ExtraThreads::started()
{
    // startedAfter is set only in stop(), so that must run before the subtraction.
    stop();
    return state_->startedAfter - state_->startedBefore;
}

} // namespace orvalis::test
