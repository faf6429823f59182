#pragma once

#include "formats/iconverter.h"

#include <QByteArray>

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>

namespace Tilewright {

// Registry of shared converter instances, keyed by a 64-bit value; the keys
// of named converters are crc64 of the name's bytes (the still-image
// converter is "AtlasPress"). The image cache keys its entries the same way.
//
// No lock: the registry and the converters it holds are used on the GUI
// thread only.
class Converters
{
public:
    // Reflected CRC-64, polynomial 0x92D8AF2BAF0E1E85 (reflected
    // 0xA17870F5D4F51B49): entry i is i put through eight shift/XOR steps.
    static const std::array<std::uint64_t, 256> kCRC64;

    // Feeds len bytes of data into hash; no initial value, no final inversion.
    static std::uint64_t crc64impl(std::uint64_t hash, const unsigned char *data,
                                   std::uint64_t len);

    // ~crc64impl(0xFFFFFFFFFFFFFFFF, bytes): "123456789" gives
    // 0x83FBBA34AFE8B413, an empty string 0.
    static std::uint64_t crc64(const QByteArray &bytes);

    // The instance stored under key, created (default-constructed) by the first
    // request. Each key belongs to exactly one converter class.
    template <class T>
    static std::shared_ptr<T> getConverter(std::uint64_t key);

private:
    // The key is already a hash.
    struct KeyHash
    {
        std::size_t operator()(std::uint64_t key) const noexcept
        {
            return static_cast<std::size_t>(key);
        }
    };

    static inline std::unordered_map<std::uint64_t, std::shared_ptr<IConverter>, KeyHash>
        m_mConverters;
};

template <class T>
std::shared_ptr<T> Converters::getConverter(std::uint64_t key)
{
    static_assert(std::is_base_of_v<IConverter, T>, "T must be a converter");
    const auto found = m_mConverters.find(key);
    if (found != m_mConverters.end())
        return std::static_pointer_cast<T>(found->second);
    auto converter = std::make_shared<T>();
    m_mConverters.emplace(key, converter);
    return converter;
}

} // namespace Tilewright
