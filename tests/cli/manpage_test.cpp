// The manual page documents every option that orvalis-cli --help lists, and every option of every
// command that the help lists, in that command's own section. A new option needs its entry in
// share/man/orvalis-cli.1.scd (under OPTIONS, or under "## <command>" in COMMANDS).
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>

namespace orvalis {
namespace {

std::string output(const std::string& command)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return out;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    pclose(pipe);
    return out;
}

std::string help(const std::string& command)
{
    return output("LC_ALL=C '" ORVALIS_CLI_PATH "' " + command + " --help");
}

/// The option names of a help text: the first word of each line that begins with spaces and a '-',
/// cut at its commas ("-e,--explore" gives both).
std::vector<std::string> optionsOf(const std::string& helpText)
{
    std::vector<std::string> options;
    static const std::regex optionLine(R"(^\s+(-[^\s=]+))");
    std::istringstream lines(helpText);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (!std::regex_search(line, m, optionLine))
            continue;
        std::istringstream names(m[1].str());
        for (std::string name; std::getline(names, name, ',');)
            if (!name.empty())
                options.push_back(name);
    }
    return options;
}

/// The commands the help lists under "Commands": two spaces, the name, two spaces, the summary.
std::vector<std::string> commandsOf(const std::string& helpText)
{
    std::vector<std::string> commands;
    const size_t start = helpText.find("\nCommands");
    if (start == std::string::npos)
        return commands;
    static const std::regex commandLine(R"(^  ([a-z][a-z0-9-]*)  )");
    std::istringstream lines(helpText.substr(start + 1));
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (std::regex_search(line, m, commandLine))
            commands.push_back(m[1].str());
    }
    return commands;
}

/// The manual page as plain lines of roff: font changes and escaped hyphens undone.
std::string manPage()
{
    std::ifstream in(ORVALIS_MAN_DIR "/orvalis-cli.1");
    std::stringstream text;
    text << in.rdbuf();
    std::string page = std::regex_replace(text.str(), std::regex(R"(\\f[BIRP])"), "");
    return std::regex_replace(page, std::regex(R"(\\-)"), "-");
}

/// The text of a section ("SH OPTIONS") or subsection ("SS kwic") up to the next heading of its
/// level or above; empty when the page has none.
std::string section(const std::string& page, const std::string& heading)
{
    const std::string head = "\n." + heading + "\n";
    const size_t start = page.find(head);
    if (start == std::string::npos)
        return {};
    size_t end = page.find("\n.SH ", start + head.size());
    if (heading.starts_with("SS")) {
        const size_t next = page.find("\n.SS ", start + head.size());
        end = std::min(end, next);
    }
    return page.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

/// True when `option` stands in `text` as a word of its own (so --plot is not found in --plot-kind).
bool mentions(const std::string& text, const std::string& option)
{
    for (size_t at = text.find(option); at != std::string::npos; at = text.find(option, at + 1)) {
        const auto wordChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-'; };
        const bool before = at == 0 || !wordChar(text[at - 1]);
        const size_t after = at + option.size();
        if (before && (after == text.size() || !wordChar(text[after])))
            return true;
    }
    return false;
}

TEST(ManPage, DocumentsEveryOptionOfTheAnalysis)
{
    const std::string page = manPage();
    ASSERT_FALSE(page.empty()) << "no manual page at " ORVALIS_MAN_DIR "/orvalis-cli.1";
    const std::string options = section(page, "SH OPTIONS");
    ASSERT_FALSE(options.empty());
    const auto names = optionsOf(help(""));
    ASSERT_GT(names.size(), 10u);
    for (const auto& name : names)
        EXPECT_TRUE(mentions(options, name))
            << name << " is not under OPTIONS in share/man/orvalis-cli.1.scd";
}

TEST(ManPage, DocumentsEveryCommandWithItsOptions)
{
    const std::string page = manPage();
    const std::string commandsSection = section(page, "SH COMMANDS");
    ASSERT_FALSE(commandsSection.empty());
    for (const auto& command : commandsOf(help(""))) {
        const std::string own = section(commandsSection, "SS " + command);
        ASSERT_FALSE(own.empty()) << "no \"## " << command
                                  << "\" under COMMANDS in share/man/orvalis-cli.1.scd";
        const auto names = optionsOf(help(command));
        EXPECT_FALSE(names.empty()) << command;
        for (const auto& name : names)
            EXPECT_TRUE(mentions(own, name)) << name << " of " << command << " is not under \"## " << command
                                             << "\" in share/man/orvalis-cli.1.scd";
    }
}

// The test's own reading of the help, on the forms CLI11 prints.
TEST(ManPage, ReadsOptionsAndCommandsOfAHelpText)
{
    const std::string text = "Usage: x [OPTIONS]\n\nOptions:\n  -h,--help  Print\n  -e,--explore TEXT ...\n"
                             "  --level TEXT=95  Confidence\n  --plot-kind TEXT:{a,b}\n\n"
                             "Commands (orvalis-cli COMMAND --help for their options):\n"
                             "  kwic  Keyword in context\n  count  Counts\n";
    EXPECT_EQ(optionsOf(text),
        (std::vector<std::string> { "-h", "--help", "-e", "--explore", "--level", "--plot-kind" }));
    EXPECT_EQ(commandsOf(text), (std::vector<std::string> { "kwic", "count" }));
    EXPECT_TRUE(mentions("see --plot, and", "--plot"));
    EXPECT_FALSE(mentions("see --plot-kind", "--plot"));
}

} // namespace
} // namespace orvalis
