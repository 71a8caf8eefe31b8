/*
 * Answers questions about name lists by running `cleanNameList` on copies, so that the answers
 * follow its rules and the caller's lists stay as they are.
 */
#include "analysis/files/namechecks.h"

#include <filesystem>
#include <set>
#include <system_error>

#include "analysis/files/filenames.h"
#include "analysis/files/namelist.h"

namespace orvalis {

namespace {

/// The files the run reads, by their canonical paths.
std::set<std::filesystem::path> filesOf(NameList names)
{
    cleanNameList(names);
    std::set<std::filesystem::path> files;
    for (const std::u16string& name : names) {
        std::error_code error;
        // Resolves symbolic links and dot parts, so "a/../b.txt" and "b.txt" meet as one path if
        // "a" is a plain folder. On an error the path stays as spelt.
        const std::filesystem::path file = std::filesystem::weakly_canonical(nameToPath(name), error);
        files.insert(error ? nameToPath(name) : file);
    }
    return files;
}

} // namespace

NameList namesLeftOut(const NameList& names)
{
    NameList left;
    for (const std::u16string& name : names) {
        if (name.empty())
            continue;
        // Cleaned one at a time, since a cleaned list does not tell which names it lost. The name
        // is reported as given, without an added ".txt".
        NameList one { name };
        cleanNameList(one);
        if (one.empty())
            left.push_back(name);
    }
    return left;
}

bool sharesAFile(const NameList& explore, const NameList& reference)
{
    const std::set<std::filesystem::path> referenceFiles = filesOf(reference);
    for (const std::filesystem::path& file : filesOf(explore))
        if (referenceFiles.contains(file))
            return true;
    return false;
}

} // namespace orvalis
