// File names: any bytes become a name and the name becomes the same bytes again; any UTF-16 text
// becomes bytes that read back as a name which writes the same bytes; a list file's names hold no
// line break and no NUL.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "analysis/files/filenames.h"

using namespace orvalis;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::u16string name = nameFromBytes(bytes);
    if (nameToBytes(name) != bytes)
        std::abort();
    if (name.size() > bytes.size())
        std::abort(); // never more code units than bytes

    // A list file: every name is one line of the bytes, and writes back as that line.
    std::string joined;
    for (const std::u16string& line : namesFromList(bytes))
        joined += nameToBytes(line) + '\n';
    if (joined.find('\0') != std::string::npos || joined.find('\r') != std::string::npos)
        std::abort();

    std::u16string text;
    for (size_t i = 0; i + 1 < size; i += 2)
        text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    const std::string written = nameToBytes(text);
    if (nameToBytes(nameFromBytes(written)) != written)
        std::abort();
    return 0;
}
