// Fuzz input read as a sequence of fixed-size fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace orvalis::fuzz {

class FieldReader
{
public:
    FieldReader(const uint8_t* data, size_t size)
        : data_(data)
        , size_(size)
    {
    }

    /// Copies the next `n` bytes to `out`; false, leaving `out` alone, when fewer are left.
    bool take(void* out, size_t n)
    {
        if (at_ + n > size_)
            return false;
        std::memcpy(out, data_ + at_, n);
        at_ += n;
        return true;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

} // namespace orvalis::fuzz
