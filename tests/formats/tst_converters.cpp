/*
 * Verifies the CRC-64 helpers in Converters and the converter registry. A bit-at-a-time reference
 * computed here cross-checks the table-driven crc64 on inputs that have no literal expected value.
 * crc64impl is tested as the raw update step that a caller chains across pieces. The registry test
 * shows that getConverter returns one shared instance per key and type, and that the registry
 * holds its own reference, so the instance outlives its callers.
 */
#include "ffmpegconverter/ffmpegconverter.h"
#include "formats/converters.h"
#include "formats/freeimageconverter.h"

#include <QtTest>

using namespace Tilewright;

namespace {

// Bit-at-a-time reflected CRC-64 with the same parameters, written
// independently of the table.
std::uint64_t bitwiseCrc64(const QByteArray &bytes)
{
    // Starting from all ones and inverting at the end makes an empty input hash to 0, because
    // ~(~0) is 0 when no bytes are folded in.
    std::uint64_t crc = ~std::uint64_t(0);
    for (const char c : bytes) {
        // Reflected form: each byte enters at the low end, and the bits shift out to the right,
        // one per inner step.
        crc ^= static_cast<unsigned char>(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? (crc >> 1) ^ 0xA17870F5D4F51B49ull : crc >> 1;
    }
    return ~crc;
}

} // namespace

class TestConverters : public QObject
{
    Q_OBJECT
private slots:
    void tableEntries_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<quint64>("expected");
        QTest::newRow("0") << 0 << quint64(0);
        // Entry 128 equals the constant xored in below. Only bit 7 of the index is set, so seven
        // plain shifts bring it to bit 0, and the eighth step xors the constant in.
        QTest::newRow("1") << 1 << quint64(0x24854997BA2F81E7ull);
        QTest::newRow("128") << 128 << quint64(0xA17870F5D4F51B49ull);
        QTest::newRow("255") << 255 << quint64(0xDDD367D40EBC92D3ull);
    }
    void tableEntries()
    {
        QFETCH(int, index);
        QFETCH(quint64, expected);
        QCOMPARE(quint64(Converters::kCRC64[index]), expected);
    }

    void crc64_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<quint64>("expected");
        // The nine ASCII digits are the customary CRC check input.
        QTest::newRow("check") << QByteArray("123456789") << quint64(0x83FBBA34AFE8B413ull);
        QTest::newRow("empty") << QByteArray() << quint64(0);
        QTest::newRow("still-image name") << QByteArray("AtlasPress")
                                          << quint64(0xC1CC3D9391732A76ull);
        const QByteArray url("file:///tmp/frames/walk 01.png");
        QTest::newRow("url") << url << quint64(bitwiseCrc64(url));
        QByteArray allBytes;
        // All 256 byte values reach every table index, including the values above 127 that are
        // negative when read as char.
        for (int i = 0; i < 256; ++i)
            allBytes.append(char(i));
        QTest::newRow("every byte value") << allBytes << quint64(bitwiseCrc64(allBytes));
    }
    void crc64()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(quint64, expected);
        QCOMPARE(quint64(Converters::crc64(bytes)), expected);
    }

    void crc64implFeedsInPieces()
    {
        const QByteArray whole("123456789");
        const auto *data = reinterpret_cast<const unsigned char *>(whole.constData());
        // Feeding 4 bytes and then 5 with the running state, and inverting once at the end, must
        // give the one-shot check value. So crc64impl applies neither the initial inversion nor
        // the final one.
        std::uint64_t hash = Converters::crc64impl(~std::uint64_t(0), data, 4);
        hash = Converters::crc64impl(hash, data + 4, 5);
        QCOMPARE(quint64(~hash), quint64(0x83FBBA34AFE8B413ull));

        // No initial value, no final inversion, nothing for an empty or
        // "negative" length.
        QCOMPARE(quint64(Converters::crc64impl(0x1234, data, 0)), quint64(0x1234));
        // A length of all ones, which is -1 if read as signed, leaves the state unchanged, the
        // same as length 0.
        QCOMPARE(quint64(Converters::crc64impl(0x1234, data, ~std::uint64_t(0))),
                 quint64(0x1234));
        // With state 0, one byte reduces to one table lookup, kCRC64[0 ^ '1'], because the
        // shifted-out state is also 0.
        QCOMPARE(quint64(Converters::crc64impl(0, data, 1)),
                 quint64(Converters::kCRC64['1']));
    }

    void registryKeepsOneInstancePerKey()
    {
        const std::uint64_t stillKey = Converters::crc64("AtlasPress");
        // The two keys must differ so that the FreeImage and FFmpeg lookups below address separate
        // registry entries.
        QVERIFY(stillKey != FFmpegConverter::kRegistryKey);

        auto first = Converters::getConverter<FreeImageConverter>(stillKey);
        auto second = Converters::getConverter<FreeImageConverter>(stillKey);
        QVERIFY(first);
        // Two lookups with the same key must give the same object, not two equal ones.
        QCOMPARE(first.get(), second.get());
        // The registry holds its own reference.
        QVERIFY(first.use_count() >= 3);

        auto movies = Converters::getConverter<FFmpegConverter>(FFmpegConverter::kRegistryKey);
        auto moviesAgain = Converters::getConverter<FFmpegConverter>(FFmpegConverter::kRegistryKey);
        QVERIFY(movies);
        QCOMPARE(movies.get(), moviesAgain.get());
        // The pointers are compared as void* because the two converter types are unrelated.
        QVERIFY(static_cast<void *>(movies.get()) != static_cast<void *>(first.get()));

        // Releasing every outside reference keeps the instance alive.
        const FreeImageConverter *address = first.get();
        first.reset();
        second.reset();
        QCOMPARE(Converters::getConverter<FreeImageConverter>(stillKey).get(), address);
    }
};

QTEST_GUILESS_MAIN(TestConverters)
#include "tst_converters.moc"
