// The names of the plain twins as a user gives them: any text is either read or refused with the text
// that names the first unknown name, and what is read reads back the same from its names.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

#include "analysis/base/error.h"
#include "analysis/base/plaintwins.h"

using namespace orvalis;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // What the environment holds: a text that ends at its first NUL.
    std::string_view names(reinterpret_cast<const char*>(data), size);
    names = names.substr(0, names.find('\0'));
    PlainTwins twins;
    try {
        twins = parsePlainTwins(names);
    } catch (const Error& e) {
        const std::string what = e.what();
        const std::string_view head = "ORVALIS_PLAIN: unknown name \"";
        const std::string_view tail = "\"; the names are counting, kwic, limits, memory, all";
        if (what.compare(0, head.size(), head) != 0 || what.size() < head.size() + tail.size() + 1
            || what.compare(what.size() - tail.size(), tail.size(), tail) != 0)
            std::abort();
        // The unknown name is one item of the list, as it stands there.
        const std::string name = what.substr(head.size(), what.size() - head.size() - tail.size());
        if (name.find(',') != std::string::npos || names.find(name) == std::string_view::npos)
            std::abort();
        return 0;
    }
    std::string again;
    for (const auto& [forced, name] :
        { std::pair { twins.counting, "counting" }, std::pair { twins.kwic, "kwic" },
            std::pair { twins.limits, "limits" }, std::pair { twins.memory, "memory" } })
        if (forced)
            again += std::string(name) + ",";
    if (!(parsePlainTwins(again) == twins))
        std::abort();
    return 0;
}
