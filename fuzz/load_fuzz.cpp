// Loads any bytes as a results file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "analysis/error.h"
#include "results/resultsfile.h"

using namespace orvalis;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string file = "/tmp/orvalis-load-fuzz-" + std::to_string(getpid()) + ".tsv";
    if (FILE* f = std::fopen(file.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    Results results;
    try {
        loadResultsFile(file, results, u'.');
    } catch (const Error&) {
    }
    return 0;
}
