// twbench without arguments lists its operations: every operation and every
// fixed word (a mode such as "blocked", "app" or "baseline") that the
// README's command lines give must be in that list, on the operation's line.

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

class TestBenchUsage : public QObject
{
    Q_OBJECT

private slots:
    void readmeCommandsAreListed()
    {
        const QString bench = qEnvironmentVariable("TW_BENCH");
        QVERIFY2(QFileInfo(bench).isExecutable(), "TW_BENCH names no twbench");
        QProcess process;
        process.start(bench, QStringList());
        QVERIFY(process.waitForFinished(60000));
        QVERIFY(process.exitCode() != 0);
        const QString listing = QString::fromLocal8Bit(process.readAllStandardError());

        QFile readme(QStringLiteral(TW_SOURCE_ROOT "/README.md"));
        QVERIFY(readme.open(QIODevice::ReadOnly | QIODevice::Text));
        const QString text = QString::fromUtf8(readme.readAll());
        const QRegularExpression command(QStringLiteral("^\\s+build/bench/twbench (\\w+)([^#\\n]*)"),
                                         QRegularExpression::MultilineOption);
        int commands = 0;
        for (auto it = command.globalMatch(text); it.hasNext(); ++commands) {
            const QRegularExpressionMatch m = it.next();
            const QString op = m.captured(1);
            const QRegularExpression line(QStringLiteral("^  twbench %1 (.*)$")
                                              .arg(QRegularExpression::escape(op)),
                                          QRegularExpression::MultilineOption);
            const QRegularExpressionMatch listed = line.match(listing);
            QVERIFY2(listed.hasMatch(), qPrintable(op + QStringLiteral(" is not listed")));
            // The fixed words: lowercase arguments, alone or between | and
            // brackets (not placeholders, not --options).
            const QStringList words = m.captured(2).split(QRegularExpression(QStringLiteral("[\\s\\[\\]|]+")),
                                                          Qt::SkipEmptyParts);
            for (const QString &word : words) {
                if (!QRegularExpression(QStringLiteral("^[a-z]+$")).match(word).hasMatch())
                    continue;
                QVERIFY2(listed.captured(1).contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(word))),
                         qPrintable(QStringLiteral("twbench %1 lists no %2: %3")
                                        .arg(op, word, listed.captured(1))));
            }
        }
        QVERIFY(commands >= 10);
    }
};

QTEST_GUILESS_MAIN(TestBenchUsage)
#include "tst_benchusage.moc"
