// Running orvalis-cli from a test: its exit status, stdout and stderr.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/wait.h>

#include "support/testsupport.h"

namespace orvalis::test {

struct CliOutcome
{
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string shellQuote(const std::string& arg)
{
    std::string q = "'";
    for (char c : arg)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

/// Runs orvalis-cli in `dir` with `args`, its environment changed by `env` (assignments such as
/// "LC_ALL=C", as `env` takes them), and collects what it wrote.
inline CliOutcome runCli(
    const std::filesystem::path& dir, const std::vector<std::string>& args, const std::string& env)
{
    std::string command
        = "cd " + shellQuote(dir.string()) + " && env " + env + " " + shellQuote(ORVALIS_CLI_PATH);
    for (const auto& a : args)
        command += " " + shellQuote(a);
    command += " >" + shellQuote((dir / "stdout").string()) + " 2>" + shellQuote((dir / "stderr").string());
    CliOutcome o;
    const int raw = std::system(command.c_str());
    o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    o.out = readBytes(dir / "stdout");
    o.err = readBytes(dir / "stderr");
    return o;
}

/// The texts of the worked example: reference.txt {A: 50, B: 2, C: 48}, explore.txt {B: 8, A: 2}.
inline void writeWorkedExampleTexts(const TempDir& dir)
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

} // namespace orvalis::test
