// The main function of a benchmark program that generates its input files into a folder of its own: the
// folder is removed at the end unless --keep-files is given, and then its path is printed (e.g. for
// `wc -w` on the same text, or for the next run to use the files again).
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace orvalis::bench {

inline int runBenchmarksKeepingFiles(int argc, char** argv, const std::filesystem::path& folder)
{
    bool keep = false;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--keep-files") == 0)
            keep = true;
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (keep) {
        std::printf("Generated files kept in %s\n", folder.c_str());
    } else {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    return 0;
}

} // namespace orvalis::bench
