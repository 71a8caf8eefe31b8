// A scratch file for the targets that go through the file system, one per process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace orvalis::fuzz {

class ScratchFile
{
public:
    explicit ScratchFile(const std::string& stem)
    {
        // Shared memory when there is some: the saves sync every file, which on a disk would bound the
        // executions per second.
        std::error_code ec;
        std::filesystem::path folder = "/dev/shm";
        if (!std::filesystem::is_directory(folder, ec) || ::access(folder.c_str(), W_OK) != 0)
            folder = std::filesystem::temp_directory_path();
        path_ = folder / ("orvalis-" + stem + "-" + std::to_string(::getpid()) + ".tsv");
    }
    ~ScratchFile()
    {
        std::error_code ec;
        std::filesystem::remove(path_, ec);
    }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    const std::filesystem::path& path() const { return path_; }

    void write(const uint8_t* data, size_t size) const
    {
        if (FILE* f = std::fopen(path_.c_str(), "wb")) {
            std::fwrite(data, 1, size, f);
            std::fclose(f);
        }
    }

    std::string read() const
    {
        std::string bytes;
        if (FILE* f = std::fopen(path_.c_str(), "rb")) {
            char buffer[4096];
            size_t n;
            while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
                bytes.append(buffer, n);
            std::fclose(f);
        }
        return bytes;
    }

private:
    std::filesystem::path path_;
};

} // namespace orvalis::fuzz
