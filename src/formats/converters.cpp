/*
 * Builds the 256-entry table of a reflected 64-bit CRC at compile time and computes checksums with
 * it one byte at a time. crc64impl only updates a running value, so data can be fed in pieces;
 * crc64 wraps it with an all-ones start and a final complement.
 */
#include "formats/converters.h"

namespace Tilewright {

namespace {

constexpr std::uint64_t kReflectedPolynomial = 0xA17870F5D4F51B49ull;

constexpr std::array<std::uint64_t, 256> makeTable()
{
    std::array<std::uint64_t, 256> table{};
    for (std::uint64_t i = 0; i < 256; ++i) {
        std::uint64_t entry = i;
        // Each of the eight steps consumes one bit of the index byte, lowest first, as the
        // reflected form requires.
        for (int step = 0; step < 8; ++step)
            entry = (entry & 1u) ? (entry >> 1) ^ kReflectedPolynomial : entry >> 1;
        table[i] = entry;
    }
    return table;
}

constexpr std::array<std::uint64_t, 256> kTable = makeTable();
static_assert(kTable[0] == 0);
static_assert(kTable[1] == 0x24854997BA2F81E7ull);
static_assert(kTable[128] == 0xA17870F5D4F51B49ull);
static_assert(kTable[255] == 0xDDD367D40EBC92D3ull);

} // namespace

const std::array<std::uint64_t, 256> Converters::kCRC64 = kTable;

std::uint64_t Converters::crc64impl(std::uint64_t hash, const unsigned char *data,
                                    std::uint64_t len)
{
    if (static_cast<std::int64_t>(len) < 1)
        return hash;
    // The low byte of hash XOR the input byte picks the table entry, which is XORed into hash
    // shifted right by eight.
    for (std::uint64_t i = 0; i < len; ++i)
        hash = (hash >> 8) ^ kCRC64[(hash ^ data[i]) & 0xFF];
    return hash;
}

std::uint64_t Converters::crc64(const QByteArray &bytes)
{
    return ~crc64impl(~std::uint64_t(0),
                      reinterpret_cast<const unsigned char *>(bytes.constData()),
                      static_cast<std::uint64_t>(bytes.size()));
}

} // namespace Tilewright
