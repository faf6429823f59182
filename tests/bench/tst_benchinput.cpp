// twbench on hostile input: damaged and oversized image files, a target in a
// missing folder, numbers out of range. Each run must end on its own, with a
// message on stderr and a non-zero exit, never a crash or a hang. The window
// probe needs a display (the suite runs under xvfb-run).

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

QByteArray be32(quint32 v)
{
    QByteArray b(4, 0);
    for (int i = 0; i < 4; ++i)
        b[i] = char(v >> (24 - 8 * i));
    return b;
}

quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return ~crc;
}

QByteArray chunk(const char *type, const QByteArray &data)
{
    const QByteArray body = QByteArray(type) + data;
    return be32(quint32(data.size())) + body + be32(crc32(body));
}

// A PNG whose header claims width x height RGBA pixels, with a few bytes of
// picture.
QByteArray pngClaiming(quint32 width, quint32 height)
{
    QByteArray header = be32(width) + be32(height);
    header += char(8);
    header += char(6);
    header += QByteArray(3, 0);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header)
           + chunk("IDAT", qCompress(QByteArray(64, 0), 9).mid(4)) + chunk("IEND", QByteArray());
}

// A TARGA header; the caller appends the pixels.
QByteArray tgaHeader(int imageType, int width, int height, int pixelBits)
{
    QByteArray h(18, 0);
    h[2] = char(imageType);
    h[12] = char(width & 0xFF);
    h[13] = char(width >> 8);
    h[14] = char(height & 0xFF);
    h[15] = char(height >> 8);
    h[16] = char(pixelBits);
    h[17] = char(pixelBits == 32 ? 8 : 0);
    return h;
}

// Damaged TARGAs: inputs of a fuzz run that crashed FreeImage's reader, and
// files cut short or running past their picture.
QList<QByteArray> damagedTargas()
{
    static const char *const seeds[] = {
        "02000a96b9070008e39ffd2b07000b00100001b1d57628c0b2b8203e541746d82968a69a0180a4a4a9ea58"
        "1044b595dc17db31b345b500bc8c6d937c6f1b0c579045",
        "0000091eb1000018fb0672b6020026000830d9d0615e65349f396b77b7b655fd6dfd58b8294f4b01dda5cc"
        "fc00a4e2a7ecf865395add7dab",
        "00000aeb9f0700189d675305050017001020236b9fd8d017e8140096c385110541a5f829fada03b1d9304a"
        "befc30fb95eec9da573713b969c9d7179b",
        "0100091fc5050010ee7bdb2502002000083022688c215f6780476e54fa5f8ed9aad80ab73b426baece0e31"
        "7b11ff901e99dc84286d90ed5942b579b227bfe885e3c24def14",
        "02000a733d0000081b14ae4c1d00060010307517f869cbb60b71c907db0769f49c62a60696d114b28c2095"
        "0a091a3e3d6029cc0cd02378422b38785c67ad36cb9cfe25",
    };
    QList<QByteArray> files;
    for (const char *seed : seeds)
        files << QByteArray::fromHex(seed);
    files << tgaHeader(2, 64, 64, 32) + QByteArray(100, char(0x7F));
    QByteArray over = tgaHeader(10, 4, 4, 24);
    over += QByteArray("\x8E\x10\x20\x30", 4); // 15 pixels
    over += QByteArray("\x81\x40\x50\x60", 4); // 2 more: one past the picture
    over += QByteArray(64, 0);
    files << over;
    return files;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A 16 x 16 picture with an opaque 4 x 4 block at (5, 6) on a transparent
// ground.
bool writeFrame(const QString &path)
{
    QImage picture(16, 16, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    for (int y = 6; y < 10; ++y)
        for (int x = 5; x < 9; ++x)
            picture.setPixel(x, y, qRgba(200, 40, 10, 255));
    return picture.save(path, "png");
}

struct Run
{
    bool ended = false;
    bool crashed = false;
    int exitCode = -1;
    QString out;
    QString err;
};

} // namespace

class TestBenchInput : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_bench;

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // twbench with args; killed when it has not ended after timeoutMs. quiet
    // drops Qt's warnings, which a loop gone wrong may print without end.
    Run run(const QStringList &args, int timeoutMs = 60000, bool quiet = false) const
    {
        QProcess process;
        if (quiet) {
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert("QT_LOGGING_RULES", "*.warning=false");
            process.setProcessEnvironment(environment);
        }
        process.start(m_bench, args);
        Run result;
        if (!process.waitForStarted(10000))
            return result;
        result.ended = process.waitForFinished(timeoutMs);
        if (!result.ended) {
            process.kill();
            process.waitForFinished(10000);
        }
        result.crashed = process.exitStatus() == QProcess::CrashExit;
        result.exitCode = process.exitCode();
        result.out = QString::fromLocal8Bit(process.readAllStandardOutput());
        result.err = QString::fromLocal8Bit(process.readAllStandardError());
        return result;
    }

    // The run ended by itself, with exit code and a message holding text.
    static void expectRefusal(const Run &result, int exitCode, const QString &text)
    {
        QVERIFY2(result.ended, qPrintable("twbench did not end; stderr: " + result.err));
        QVERIFY2(!result.crashed, qPrintable("twbench crashed; stderr: " + result.err));
        QCOMPARE(result.exitCode, exitCode);
        QVERIFY2(result.err.contains(text), qPrintable("no \"" + text + "\" in: " + result.err));
    }

private slots:
    void initTestCase()
    {
        m_bench = qEnvironmentVariable("TW_BENCH");
        QVERIFY2(QFileInfo(m_bench).isExecutable(), "TW_BENCH names no twbench");
        QVERIFY(m_dir.isValid());
        QVERIFY(QDir().mkpath(path("frames")));
        for (int i = 0; i < 3; ++i)
            QVERIFY(writeFrame(path("frames/f%1.png").arg(i)));
        // Only its header is read before the sheet's size is checked.
        QVERIFY(QDir().mkpath(path("wide")));
        QVERIFY(writeFile(path("wide/wide.png"), pngClaiming(40000, 1)));
        // Damaged files, each folder with a good picture beside them.
        QVERIFY(QDir().mkpath(path("targa")));
        const QList<QByteArray> targas = damagedTargas();
        for (int i = 0; i < targas.size(); ++i)
            QVERIFY(writeFile(path("targa/damaged%1.tga").arg(i), targas[i]));
        QVERIFY(QDir().mkpath(path("huge")));
        QVERIFY(writeFile(path("huge/huge.png"), pngClaiming(65535, 65535)));
        for (const QString &folder : {QStringLiteral("targa"), QStringLiteral("huge")})
            QVERIFY(writeFrame(path(folder + "/good.png")));
    }

    // The trim and its floor read every file through the header check: a
    // damaged or oversized file is refused with its record, the good one
    // beside it is still trimmed.
    void trimRefusesDamagedFiles_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<int>("refused");

        const int targas = int(damagedTargas().size());
        for (const char *operation : {"trim", "trimfloor"}) {
            QTest::addRow("%s, damaged TGAs", operation) << operation << "targa" << targas;
            QTest::addRow("%s, PNG claiming 65535 x 65535", operation) << operation << "huge" << 1;
        }
    }

    void trimRefusesDamagedFiles()
    {
        QFETCH(QString, operation);
        QFETCH(QString, folder);
        QFETCH(int, refused);
        const Run result = run({operation, path(folder)});
        expectRefusal(result, 1, "Could not open " + path(folder) + "/");
        if (QTest::currentTestFailed())
            return;
        const QRegularExpression line(QStringLiteral("^twbench: .*Could not open "),
                                      QRegularExpression::MultilineOption);
        QCOMPARE(int(result.err.count(line)), refused);
        QCOMPARE(result.out, QStringLiteral("good.png 5 6 8 9\n"));
    }

    // The sheet's numbers are whole numbers in range, and the sheet they make
    // fits the largest side; none of them overflows on the way.
    void sheetNumbersOutOfRange_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");

        const QString columns = "--columns must be a whole number from 1 to 65535";
        const QString padding = "--padding must be a whole number from 0 to 65535";
        const QString depth = "--bitdepth must be 8, 24 or 32";
        const QString tooLarge = "above the largest side of 65535";
        QTest::newRow("columns 2147483647")
            << "frames" << QStringList{"--columns", "2147483647"} << 2 << columns;
        QTest::newRow("padding -1")
            << "frames" << QStringList{"--columns", "2", "--padding", "-1"} << 2 << padding;
        QTest::newRow("padding 2147483647")
            << "frames" << QStringList{"--columns", "2", "--padding", "2147483647"} << 2 << padding;
        QTest::newRow("padding x") << "frames" << QStringList{"--columns", "2", "--padding", "x"} << 2 << padding;
        QTest::newRow("bitdepth abc")
            << "frames" << QStringList{"--columns", "2", "--bitdepth", "abc"} << 2 << depth;
        QTest::newRow("bitdepth 4294967304")
            << "frames" << QStringList{"--columns", "2", "--bitdepth", "4294967304"} << 2 << depth;
        QTest::newRow("threads 2147483647")
            << "frames" << QStringList{"--columns", "2", "--threads", "2147483647"} << 2
            << "--threads needs a count from 1 to 1024";
        // 65535 x 40000 pixels: past an int.
        QTest::newRow("65535 columns of 40000-pixel cells")
            << "wide" << QStringList{"--columns", "65535"} << 1 << "sheet of 2621400000 x 1 pixels, " + tooLarge;
    }

    void sheetNumbersOutOfRange()
    {
        QFETCH(QString, folder);
        QFETCH(QStringList, options);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        const QString target = path("sheet.png");
        QFile::remove(target);
        expectRefusal(run(QStringList{"sheet", path(folder), target} + options), exitCode, message);
        QVERIFY(!QFile::exists(target));
    }

    // The other operations on the same kinds of input: damaged files read
    // through the header check, numbers in range, files that are no
    // pictures' worth of data.
    void otherOperationsRefuse_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("quiet");

        QVERIFY(writeFile(path("rows.png"), pngClaiming(0x20000000, 1)));
        QVERIFY(writeFile(path("tall.png"), pngClaiming(1, 0xFFFFFFFFu)));
        QVERIFY(::mkfifo(QFile::encodeName(path("pipe.png")).constData(), 0600) == 0);
        const QString frames = path("frames");
        const QString made = path("made");
        const QString number = " must be a whole number from ";

        QTest::newRow("sheetfloor, damaged TGAs")
            << QStringList{"sheetfloor", path("targa"), path("floor.png"), "--columns", "2"} << 1
            << "Could not open " + path("targa/") << false;
        QTest::newRow("sheetfloor --columns 2147483647")
            << QStringList{"sheetfloor", frames, path("floor.png"), "--columns", "2147483647"} << 2
            << "--columns" + number + "1 to 65535" << false;
        QTest::newRow("sheetframes SIZE 100000")
            << QStringList{"sheetframes", made, "1", "100000"} << 2 << "SIZE" + number + "4 to 16384" << false;
        QTest::newRow("trimmerframes SIZE 2147483647")
            << QStringList{"trimmerframes", made, "1", "2147483647"} << 2 << "SIZE" + number + "8 to 16384"
            << true;
        QTest::newRow("preview SECONDS 3000000")
            << QStringList{"preview", frames, "32", "3000000"} << 2 << "SECONDS" + number + "1 to 86400"
            << false;
        QTest::newRow("sheetdialog COLUMNS 2147483647")
            << QStringList{"sheetdialog", frames, path("dialog"), "2147483647", "1"} << 2
            << "COLUMNS" + number + "1 to 65535" << false;
        QTest::newRow("sheetdialog, 65535 columns of 40000-pixel cells")
            << QStringList{"sheetdialog", path("wide"), path("dialog"), "65535", "1"} << 1
            << "above the largest side of 65535" << false;
        QTest::newRow("movie --fps abc")
            << QStringList{"movie", frames, path("clip.gif"), "--fps", "abc"} << 2 << "--fps" + number + "1 to 100"
            << false;
        QTest::newRow("pnginfo, rows longer than the data")
            << QStringList{"pnginfo", path("rows.png")} << 1 << "is longer than its picture data could hold"
            << false;
        QTest::newRow("pnginfo, 4294967295 rows claimed")
            << QStringList{"pnginfo", path("tall.png")} << 1 << "of its 4294967295 rows" << false;
        QTest::newRow("pnginfo, a named pipe")
            << QStringList{"pnginfo", path("pipe.png")} << 1 << "it is not a regular file" << false;
    }

    void otherOperationsRefuse()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        QFETCH(bool, quiet);
        expectRefusal(run(args, 60000, quiet), exitCode, message);
    }

    // A movie into a folder that does not exist fails before ffmpeg runs:
    // the driver ends with the exporter's record.
    void movieIntoMissingFolder()
    {
        const QString target = path("missing/sub/clip.gif");
        const Run result = run({"movie", path("frames"), target});
        expectRefusal(result, 1, "Could not save " + target);
        QVERIFY(result.out.isEmpty());
    }

    // The real window imports a file it cannot read: the provider's record
    // ends the probe, which adds no frame.
    void windowImportOfRefusedFile_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");

        QVERIFY(writeFile(path("claims.png"), pngClaiming(65535, 65535)));
        QVERIFY(writeFile(path("text.png"), "not a picture\n"));
        QTest::newRow("PNG claiming 65535 x 65535") << "claims.png" << "larger than the limit";
        QTest::newRow("text named .png") << "text.png" << "could not process the requested image";
    }

    void windowImportOfRefusedFile()
    {
        QFETCH(QString, file);
        QFETCH(QString, message);
        const Run result = run({"window", "import", path(file)}, 120000);
        expectRefusal(result, 1, message);
        QVERIFY2(!result.out.contains("frames "), qPrintable(result.out));
    }
};

QTEST_GUILESS_MAIN(TestBenchInput)
#include "tst_benchinput.moc"
