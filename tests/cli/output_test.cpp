// Standard output that cannot take the bytes: a full device, a full small file, a reader gone away;
// and memory running out. orvalis-cli runs in a child process with its limits lowered.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/testsupport.h"

namespace orvalis {
namespace {

using test::readBytes;
using test::TempDir;

/// Where the child's standard output goes, and the limits it runs under.
struct Child
{
    std::string stdoutFile; // opened for writing (truncated); "" for a pipe whose reader has gone
    rlim_t fileSize = RLIM_INFINITY;
    rlim_t addressSpace = RLIM_INFINITY;
    bool ignoreSigpipe = true;
    bool oneCpu = false;
};

struct Ended
{
    bool exited = false;
    int status = -1; // the exit status, or the signal that ended it
    std::string err;
};

Ended runChild(const std::filesystem::path& folder, const std::vector<std::string>& args, const Child& how)
{
    int errPipe[2];
    if (::pipe(errPipe) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(errPipe[0]);
        ::dup2(errPipe[1], STDERR_FILENO);
        int out = -1;
        if (how.stdoutFile.empty()) {
            int outPipe[2];
            if (::pipe(outPipe) != 0)
                ::_exit(120);
            ::close(outPipe[0]); // nobody reads
            out = outPipe[1];
        } else {
            out = ::open(how.stdoutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        }
        if (out < 0 || ::dup2(out, STDOUT_FILENO) < 0 || ::chdir(folder.c_str()) != 0)
            ::_exit(121);
        std::signal(SIGPIPE, how.ignoreSigpipe ? SIG_IGN : SIG_DFL);
        if (how.oneCpu) {
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(0, &one);
            ::sched_setaffinity(0, sizeof one, &one);
        }
        const rlimit fileSize { how.fileSize, how.fileSize };
        const rlimit addressSpace { how.addressSpace, how.addressSpace };
        ::setrlimit(RLIMIT_FSIZE, &fileSize);
        ::setrlimit(RLIMIT_AS, &addressSpace);
        ::setenv("LC_ALL", "C", 1);
        std::vector<char*> argv { const_cast<char*>(ORVALIS_CLI_PATH) };
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(ORVALIS_CLI_PATH, argv.data());
        ::_exit(122);
    }
    ::close(errPipe[1]);
    Ended ended;
    char buffer[4096];
    for (ssize_t n; (n = ::read(errPipe[0], buffer, sizeof buffer)) > 0;)
        ended.err.append(buffer, static_cast<size_t>(n));
    ::close(errPipe[0]);
    int raw = 0;
    ::waitpid(pid, &raw, 0);
    ended.exited = WIFEXITED(raw);
    ended.status = ended.exited ? WEXITSTATUS(raw) : WIFSIGNALED(raw) ? WTERMSIG(raw) : -1;
    return ended;
}

class Output : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::writeWorkedExampleFiles(dir);
        ASSERT_EQ(test::runCli(dir.path(), { "-e", "explore.txt", "-r", "reference.txt", "-o", "saved.tsv" })
                      .status,
            0);
    }

    /// Every command that writes to standard output, with what it writes there when it can.
    struct Command
    {
        const char* name;
        std::vector<std::string> args;
        std::string expected;
    };
    std::vector<Command> commands()
    {
        std::vector<Command> all {
            { "results lines", { "-e", "explore.txt", "-r", "reference.txt", "--all" }, "" },
            { "--load", { "--load", "saved.tsv" }, "" },
            { "count", { "count", "explore.txt" }, "" },
            { "kwic", { "kwic", "B", "-e", "explore.txt" }, "" },
        };
        for (Command& c : all) {
            const test::CliOutcome o = test::runCli(dir.path(), c.args);
            EXPECT_EQ(o.status, 0) << c.name << ": " << o.err;
            EXPECT_GT(o.out.size(), 6u) << c.name;
            c.expected = o.out;
        }
        return all;
    }

    TempDir dir;
};

TEST_F(Output, AFullDeviceIsAFailureWithTheSystemsReason)
{
    for (const Command& c : commands()) {
        const Ended e = runChild(dir.path(), c.args, Child { "/dev/full" });
        EXPECT_TRUE(e.exited) << c.name;
        EXPECT_EQ(e.status, 1) << c.name;
        EXPECT_EQ(e.err, "Cannot write to standard output. No space left on device.\n") << c.name;
    }
}

// A small file that fills up: what is in it is the start of the output, and the command says it stopped.
TEST_F(Output, AFileThatFillsUpIsAFailureAndHoldsTheStartOnly)
{
    const std::string file = (dir.path() / "out.txt").string();
    for (const Command& c : commands()) {
        Child child { file };
        child.fileSize = 6;
        const Ended e = runChild(dir.path(), c.args, child);
        EXPECT_TRUE(e.exited) << c.name;
        EXPECT_EQ(e.status, 1) << c.name;
        EXPECT_EQ(e.err, "Cannot write to standard output. File too large.\n") << c.name;
        EXPECT_EQ(readBytes(file), c.expected.substr(0, 6)) << c.name;
    }
}

// A reader that went away: with SIGPIPE ignored the write fails with EPIPE and the command ends with 1,
// quietly; otherwise SIGPIPE ends it, as it ends other tools.
TEST_F(Output, AReaderThatWentAwayEndsTheCommandQuietly)
{
    for (const Command& c : commands()) {
        Ended e = runChild(dir.path(), c.args, Child {});
        EXPECT_TRUE(e.exited) << c.name;
        EXPECT_EQ(e.status, 1) << c.name;
        EXPECT_EQ(e.err, "") << c.name;

        Child child;
        child.ignoreSigpipe = false;
        e = runChild(dir.path(), c.args, child);
        EXPECT_FALSE(e.exited) << c.name;
        EXPECT_EQ(e.status, SIGPIPE) << c.name;
        EXPECT_EQ(e.err, "") << c.name;
    }
}

#if defined(__SANITIZE_ADDRESS__)
#define ORVALIS_NO_ADDRESS_LIMIT 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVALIS_NO_ADDRESS_LIMIT 1
#endif
#endif

// Memory running out is the program's message and exit 1, not a bare std::bad_alloc.
TEST_F(Output, MemoryRunningOutIsAMessage)
{
#ifdef ORVALIS_NO_ADDRESS_LIMIT
    GTEST_SKIP() << "the address sanitizer cannot run under a limit of the address space";
#else
    // 1.5 million word types: about 265 MB at the peak, where a run of the worked example takes 70 MB.
    std::string reference;
    std::string explore;
    for (int i = 1; i <= 1500000; ++i) {
        std::string word;
        for (int n = i; n > 0; n /= 26)
            word += static_cast<char>('a' + n % 26);
        reference += word + ' ';
        if (i % 3 == 0)
            explore += word + ' ';
    }
    dir.write("large-reference.txt", reference);
    dir.write("large-explore.txt", explore);
    Child child { (dir.path() / "out.txt").string() };
    child.oneCpu = true; // one counting thread: the limit is not spent on thread stacks
    child.addressSpace = rlim_t { 160 } << 20;
    const Ended e
        = runChild(dir.path(), { "-e", "large-explore.txt", "-r", "large-reference.txt", "--all" }, child);
    EXPECT_TRUE(e.exited);
    EXPECT_EQ(e.status, 1);
    EXPECT_EQ(e.err, "Out of memory: the task is too large for the memory available.\n");
    // The same limit leaves room for a small run.
    const Ended small = runChild(dir.path(), { "-e", "explore.txt", "-r", "reference.txt" }, child);
    EXPECT_EQ(small.status, 0) << small.err;
#endif
}

} // namespace
} // namespace orvalis
