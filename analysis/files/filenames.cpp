/*
 * Converts file names between the bytes of a path and UTF-16 text, and cuts a list file into
 * names. `nameFromBytes` writes stray bytes as lone surrogates and `nameToBytes` looks for the
 * same range, so the two must change together; the path and list functions build on them.
 */
#include "analysis/files/filenames.h"

#include <unicode/utf16.h>
#include <unicode/utf8.h>

namespace orvalis {

namespace {

constexpr char16_t kEscapeBase = 0xDC00;

bool isEscapedByte(UChar32 c)
{
    // The range starts at 0x80 because a byte below that is well-formed UTF-8 by itself and is
    // never escaped. A stray byte 0xE9 is held as U+DCE9.
    return c >= kEscapeBase + 0x80 && c <= kEscapeBase + 0xFF;
}

} // namespace

std::u16string nameFromBytes(std::string_view bytes)
{
    std::u16string name;
    name.reserve(bytes.size());
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    const auto length = static_cast<int32_t>(bytes.size());
    for (int32_t i = 0; i < length;) {
        const int32_t start = i;
        UChar32 c;
        U8_NEXT(data, i, length, c);
        if (c < 0) {
            // Only the first byte of an ill-formed sequence is escaped; the next one starts afresh, so
            // every byte that is not part of a well-formed character is carried on its own.
            name.push_back(static_cast<char16_t>(kEscapeBase + data[start]));
            // `U8_NEXT` may have moved past several bytes. For E2 82 41 it stops after 82; going
            // back to the second byte gives U+DCE2, U+DC82 and then "A".
            i = start + 1;
        } else if (U_IS_BMP(c)) {
            name.push_back(static_cast<char16_t>(c));
        } else {
            name.push_back(static_cast<char16_t>(U16_LEAD(c)));
            name.push_back(static_cast<char16_t>(U16_TRAIL(c)));
        }
    }
    return name;
}

std::string nameToBytes(std::u16string_view name)
{
    std::string bytes;
    bytes.reserve(name.size());
    const auto length = static_cast<int32_t>(name.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        U16_NEXT(name.data(), i, length, c);
        // `U16_NEXT` joins a surrogate pair into one character, so the second half of a pair is
        // not mistaken for an escaped byte.
        if (isEscapedByte(c)) {
            bytes.push_back(static_cast<char>(c - kEscapeBase));
            continue;
        }
        // `U8_APPEND_UNSAFE` checks nothing and would write a surrogate as ill-formed UTF-8.
        if (U_IS_SURROGATE(c))
            c = 0xFFFD;
        char buffer[4];
        int32_t n = 0;
        U8_APPEND_UNSAFE(buffer, n, c);
        bytes.append(buffer, static_cast<size_t>(n));
    }
    return bytes;
}

std::filesystem::path nameToPath(std::u16string_view name)
{
    return std::filesystem::path(nameToBytes(name));
}

std::u16string pathToName(const std::filesystem::path& path)
{
    return nameFromBytes(path.native());
}

std::vector<std::u16string> namesFromList(std::string_view bytes)
{
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    bytes = bytes.substr(0, bytes.find('\0'));
    std::vector<std::u16string> names;
    while (!bytes.empty()) {
        const size_t end = bytes.find_first_of("\r\n");
        // A blank line gives an empty name: "a", CR LF, LF, "b" becomes "a", "" and "b".
        // `cleanNameList` drops the empty ones later.
        names.push_back(nameFromBytes(bytes.substr(0, end)));
        if (end == std::string_view::npos)
            break;
        bytes.remove_prefix(end + (bytes.substr(end, 2) == "\r\n" ? 2 : 1));
    }
    return names;
}

} // namespace orvalis
