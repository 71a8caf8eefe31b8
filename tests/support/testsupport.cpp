#include "testsupport.h"

#include <fstream>
#include <random>
#include <sstream>

namespace orvalis::test {

TempDir::TempDir()
{
    std::random_device rd;
    for (;;) {
        auto candidate = std::filesystem::temp_directory_path() / ("orvalis-test-" + std::to_string(rd()));
        if (std::filesystem::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
}

TempDir::~TempDir()
{
    std::error_code ec;
    std::filesystem::permissions(
        path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

std::filesystem::path TempDir::write(const std::string& name, std::string_view bytes) const
{
    auto file = path_ / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file;
}

std::string readBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

Counts counts(const FrequencyList& list)
{
    Counts out;
    for (const auto& [type, box] : list)
        out[type] = box.H;
    return out;
}

std::filesystem::path sharedCorpora()
{
    std::filesystem::path corpora = ORVALIS_SHARED_CORPORA;
    std::error_code ec;
    return std::filesystem::is_directory(corpora, ec) ? corpora : std::filesystem::path {};
}

} // namespace orvalis::test
