/*
 * Walks a zip archive held in memory from its central directory to the members' bytes, and parses
 * XML with libxml2 to report a complaint as text. workbookXmlProblem joins the two: zipMembers
 * unpacks the workbook, then the XML members go to xmlProblem one at a time. Damage found while
 * unpacking travels as an exception, which workbookXmlProblem turns into a message, so its caller
 * gets a string either way. Header fields are read through le, which throws when a field runs past
 * the end.
 */
#include "tests/support/xmlcheck.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>

#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <zlib.h>

namespace orvalis::test {

namespace {

void ignoreMessage(void*, const char*, ...) { }

// Reads a little-endian number of at most 4 bytes, from the highest byte down: 50 4b 01 02 gives
// 0x02014b50.
uint32_t le(std::string_view bytes, size_t at, int width)
{
    if (at + static_cast<size_t>(width) > bytes.size())
        throw std::runtime_error("zip: cut short");
    uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
    return value;
}

std::string inflated(std::string_view raw, size_t size)
{
    std::string out(size, '\0');
    z_stream z {};
    // Negative window bits select raw deflate: zip members carry no zlib header or checksum, and
    // inflate would reject them otherwise.
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
        throw std::runtime_error("zip: inflate");
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.data()));
    z.avail_in = static_cast<uInt>(raw.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int status = inflate(&z, Z_FINISH);
    inflateEnd(&z);
    // Both tests are needed: the stream must reach its end, and it must have filled exactly the
    // size the directory states.
    if (status != Z_STREAM_END || z.total_out != size)
        throw std::runtime_error("zip: a member does not inflate to its size");
    return out;
}

} // namespace

std::string xmlProblem(std::string_view document)
{
    xmlSetGenericErrorFunc(nullptr, ignoreMessage);
    // The last error outlives a parse, so an earlier document's complaint could otherwise be
    // reported here.
    xmlResetLastError();
    xmlDocPtr doc = xmlReadMemory(document.data(), static_cast<int>(document.size()), "document.xml", nullptr,
        XML_PARSE_NONET | XML_PARSE_HUGE | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    std::string problem;
    if (!doc) {
        const xmlError* error = xmlGetLastError();
        problem = error && error->message ? "line " + std::to_string(error->line) + ": " + error->message
                                          : "not well-formed";
        while (!problem.empty() && problem.back() == '\n')
            problem.pop_back();
    }
    xmlFreeDoc(doc);
    return problem;
}

std::map<std::string, std::string> zipMembers(std::string_view zip)
{
    // The end of the central directory: its signature in the last 64 kB plus 22 bytes.
    size_t end = std::string_view::npos;
    // Searches backwards, since a comment of up to 65535 bytes may follow the 22-byte record
    // (65535 + 22 = 65557). The break at 0 comes before the decrement, which would wrap the
    // unsigned position.
    for (size_t at = zip.size() >= 22 ? zip.size() - 22 : 0; zip.size() >= 22; --at) {
        if (le(zip, at, 4) == 0x06054b50) {
            end = at;
            break;
        }
        if (at == 0 || zip.size() - at > 65557)
            break;
    }
    if (end == std::string_view::npos)
        throw std::runtime_error("zip: no central directory");
    const uint32_t entries = le(zip, end + 10, 2);
    size_t at = le(zip, end + 16, 4);
    std::map<std::string, std::string> members;
    for (uint32_t e = 0; e < entries; ++e) {
        if (le(zip, at, 4) != 0x02014b50)
            throw std::runtime_error("zip: bad central directory entry");
        const uint32_t method = le(zip, at + 10, 2);
        const uint32_t packed = le(zip, at + 20, 4), size = le(zip, at + 24, 4);
        const uint32_t nameLength = le(zip, at + 28, 2), extra = le(zip, at + 30, 2),
                       comment = le(zip, at + 32, 2);
        const uint32_t local = le(zip, at + 42, 4);
        if (at + 46 + nameLength > zip.size())
            throw std::runtime_error("zip: cut short");
        std::string name(zip.substr(at + 46, nameLength));
        // Steps to the next directory entry now; the rest of the pass works from the local
        // header's offset.
        at += 46 + nameLength + extra + comment;

        if (le(zip, local, 4) != 0x04034b50)
            throw std::runtime_error("zip: bad local header of " + name);
        // The local header is 30 bytes plus its own name and extra field, whose lengths are read
        // again because they may differ from the directory's.
        const size_t data = local + 30 + le(zip, local + 26, 2) + le(zip, local + 28, 2);
        if (data + packed > zip.size())
            throw std::runtime_error("zip: " + name + " cut short");
        const std::string_view raw = zip.substr(data, packed);
        if (method == 0)
            members[name] = std::string(raw);
        else if (method == 8)
            members[name] = inflated(raw, size);
        else
            throw std::runtime_error("zip: method " + std::to_string(method) + " of " + name);
    }
    return members;
}

std::string workbookXmlProblem(std::string_view workbook)
{
    std::map<std::string, std::string> members;
    try {
        members = zipMembers(workbook);
    } catch (const std::exception& e) {
        return e.what();
    }
    if (members.empty())
        return "zip: no members";
    for (const auto& [name, bytes] : members) {
        const bool xml = name.ends_with(".xml") || name.ends_with(".rels");
        if (!xml)
            continue;
        // The map is ordered by name, so with several bad members the alphabetically first is
        // reported.
        if (std::string problem = xmlProblem(bytes); !problem.empty())
            return name + ": " + problem;
    }
    return {};
}

} // namespace orvalis::test
