#include "archive/sevenzip/sevenzip_cursor.h"

#include "common/byte_order.h"

namespace sevenzip {

const uint8_t* ByteCursor::take(uint64_t count)
{
    if (failed_ || count > size_ - position_) {
        failed_ = true;
        return nullptr;
    }
    const uint8_t* start = bytes_ + position_;
    position_ += static_cast<size_t>(count);
    return start;
}

uint8_t ByteCursor::byte()
{
    const uint8_t* p = take(1);
    return p ? *p : 0;
}

uint32_t ByteCursor::le32()
{
    const uint8_t* p = take(4);
    return p ? read_le32(p) : 0;
}

uint64_t ByteCursor::le64()
{
    const uint8_t* p = take(8);
    return p ? read_le32(p) | (static_cast<uint64_t>(read_le32(p + 4)) << 32) : 0;
}

uint64_t ByteCursor::number()
{
    uint8_t first = byte();
    int extra = 0;
    while (extra < 8 && (first & (0x80 >> extra)) != 0) {
        ++extra;
    }
    const uint8_t* p = take(static_cast<uint64_t>(extra));
    if (p == nullptr) {
        return 0;
    }
    uint64_t value = 0;
    for (int i = 0; i < extra; ++i) {
        value |= static_cast<uint64_t>(p[i]) << (8 * i);
    }
    if (extra < 8) {
        // The bits below the length marker are the value's high part.
        uint64_t high = first & ((0x80u >> extra) - 1);
        value |= high << (8 * extra);
    }
    return value;
}

uint64_t ByteCursor::count(size_t least_bytes_each)
{
    uint64_t n = number();
    if (least_bytes_each > 0 && n > remaining() / least_bytes_each) {
        failed_ = true;
        return 0;
    }
    return n;
}

ByteCursor ByteCursor::sub_cursor(uint64_t count)
{
    const uint8_t* start = take(count);
    if (start == nullptr) {
        ByteCursor empty(nullptr, 0);
        empty.fail();
        return empty;
    }
    return ByteCursor(start, static_cast<size_t>(count));
}

}  // namespace sevenzip
