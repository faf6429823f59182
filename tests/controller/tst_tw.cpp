/*
 * Tests the controller from C++ and from QML. It covers random names, the folder write probe,
 * stored paths and the errors they report, update hooks, style names, the clipboard, local paths,
 * save dialogs and opening a frame's folder. Most tests build their own controller; a few use the
 * shared one from Tilewright::getTW(). Stored settings go through real Settings objects built by
 * createSettings on the one engine made in initTestCase, so that slot must run first. The
 * replaceable dialog runner and folder opener stand in for user interaction, so nothing is ever
 * shown or opened.
 */
#include "controller/tw.h"

#include "common/keyconstants.h"

#include <QtConcurrent>
#include <QtTest>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

using Tilewright::V1::TW;

namespace {

// The 62 characters randomString may use: digits, then upper case, then lower case. Because each
// result has distinct characters, no result can be longer than 62.
const QString kAlphabet = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");

// The first documents location, or an empty string when the platform lists none. The path getters
// must return this when nothing usable is stored.
QString documentsFolder()
{
    return QStandardPaths::standardLocations(QStandardPaths::DocumentsLocation).value(0);
}

// Files in folder with the names the write probe makes: 16 characters of
// the random alphabet, then ".temp". Only such names are compared, so other
// programs writing into the same folder (the root folder) do not count.
QStringList probeFilesIn(const QString &folder)
{
    // Built once and anchored at both ends, so a name matches only if all of it is 16
    // alphanumerics followed by ".temp".
    static const QRegularExpression probeName(QStringLiteral("^[0-9A-Za-z]{16}\\.temp$"));
    // The "*.temp" glob only narrows the listing, including hidden files; the regular expression
    // decides. entryList sorts by name, so two listings of the same folder compare equal.
    return QDir(folder).entryList({QStringLiteral("*.temp")}, QDir::Files | QDir::Hidden).filter(probeName);
}

// The file name shown in the dialog's name field.
QString proposedName(const QFileDialog &dialog)
{
    // Looks the name field up by its object name. When there is no such child, a placeholder is
    // returned, so the comparison fails with a readable value instead of dereferencing null.
    const auto *edit = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    return edit ? edit->text() : QStringLiteral("<no name field>");
}

// A signal's first argument as a map. A spy entry with no arguments gives an empty map rather than
// failing.
QVariantMap record(const QList<QVariant> &signalArguments)
{
    return signalArguments.value(0).toMap();
}

} // namespace

// Slots run in order of declaration after initTestCase, each on a fresh controller unless it uses
// the shared one.
class TestTW : public QObject
{
    Q_OBJECT

private:
    // Created in initTestCase with this object as parent, so it lives as long as the test object
    // and is shared by every QML test.
    QQmlEngine *m_engine = nullptr;

    // A real Qt.labs.settings Settings object with the given extra QML body.
    std::unique_ptr<QObject> createSettings(const QByteArray &properties)
    {
        // Each object gets a category of its own, so no test reads what an
        // earlier one stored.
        static int counter = 0;
        // The counter is incremented before use, so the first category is "test1"; being static,
        // it keeps counting across all calls.
        const QByteArray category = "test" + QByteArray::number(++counter);
        QQmlComponent component(m_engine);
        // Builds a Settings element with its category and the extra property lines. The empty URL
        // gives the component no base for relative imports.
        component.setData("import QtQml 2.15\nimport Qt.labs.settings 1.0\nSettings {\ncategory: \""
                              + category + "\"\n" + properties + "\n}\n",
                          QUrl());
        // create() returns null when the QML does not compile; the errors are logged and the
        // caller's QVERIFY stops the test. The caller owns the object through the unique_ptr.
        std::unique_ptr<QObject> settings(component.create());
        if (!settings)
            qWarning() << component.errors();
        return settings;
    }

    std::unique_ptr<QObject> createPathSettings()
    {
        // The two string properties the controller writes the last save and import folders into.
        return createSettings("property string lastFilePath\nproperty string lastImportFilePath");
    }

private slots:
    void initTestCase()
    {
        // The controller is created on the GUI thread, before any pool thread
        // reports through it.
        QVERIFY(Tilewright::getTW() == TW::getInstance());
        // Qt.labs.settings stores through QSettings, which needs these names to choose where to
        // keep values. They must be set before any Settings object is created.
        QCoreApplication::setOrganizationName(QStringLiteral("TilewrightTests"));
        QCoreApplication::setApplicationName(QStringLiteral("tst_tw"));
        // Parented to the test object, so it is deleted with it.
        m_engine = new QQmlEngine(this);
    }

    void randomString_data()
    {
        // "max" is the requested length and "length" the expected one. 70 is clamped to the
        // alphabet's 62, and zero or a negative request gives an empty string.
        QTest::addColumn<int>("max");
        QTest::addColumn<int>("length");
        QTest::newRow("16") << 16 << 16;
        QTest::newRow("62") << 62 << 62;
        QTest::newRow("70 gives the whole alphabet") << 70 << 62;
        QTest::newRow("1") << 1 << 1;
        QTest::newRow("0") << 0 << 0;
        QTest::newRow("-1") << -1 << 0;
    }

    void randomString()
    {
        QFETCH(int, max);
        QFETCH(int, length);
        TW tw;
        // Each result is checked against kAlphabet and for repeats. With max 16, for example, 16
        // distinct characters out of the 62 are expected.
        const QString result = tw.randomString(max);
        QCOMPARE(result.size(), length);
        QSet<QChar> seen;
        for (const QChar c : result) {
            QVERIFY2(kAlphabet.contains(c), qPrintable(result));
            seen.insert(c);
        }
        // Equal sizes mean no character was drawn twice.
        QCOMPARE(seen.size(), length); // all distinct
    }

    void randomStringDiffers()
    {
        TW tw;
        // 16 of 62 characters: two equal draws are as good as impossible.
        QVERIFY(tw.randomString(16) != tw.randomString(16));
    }

    void canWriteToFolder_data()
    {
        // Only an existing local folder, with or without a trailing slash, may report true.
        // Missing folders, empty and relative URLs, non-file schemes and /proc must report false.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("expected");
        QTest::newRow("temporary folder") << "temp" << true;
        QTest::newRow("temporary folder, trailing slash") << "temp/" << true;
        QTest::newRow("missing folder") << "missing" << false;
        QTest::newRow("empty url") << "empty" << false;
        QTest::newRow("relative url") << "relative" << false;
        QTest::newRow("relative local file") << "relativefile" << false;
        QTest::newRow("http") << "http" << false;
        QTest::newRow("proc") << "proc" << false;
    }

    void canWriteToFolder()
    {
        QFETCH(QString, kind);
        QFETCH(bool, expected);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // A relative probe would land in the working directory.
        const QString previousCurrent = QDir::currentPath();
        // Moves the working directory into the temporary folder, so a probe made from a relative
        // path lands where the emptiness check below finds it.
        QVERIFY(QDir::setCurrent(dir.path()));

        // The "empty" kind matches no branch and leaves this a default, empty URL.
        QUrl url;
        if (kind == "temp")
            url = QUrl::fromLocalFile(dir.path());
        else if (kind == "temp/")
            url = QUrl::fromLocalFile(dir.path() + "/");
        else if (kind == "missing")
            url = QUrl::fromLocalFile(dir.path() + "/missing/deeper");
        else if (kind == "relative")
            url = QUrl(QStringLiteral("relative"));
        else if (kind == "relativefile")
            url = QUrl::fromLocalFile(QStringLiteral("relative"));
        else if (kind == "http")
            url = QUrl(QStringLiteral("http://example.invalid/folder"));
        else if (kind == "proc")
            url = QUrl::fromLocalFile(QStringLiteral("/proc"));

        // A snapshot of probe-named files in the root folder. A probe that wrongly lands there,
        // for the relative or /proc rows for example, shows up as a new name.
        const QStringList rootBefore = probeFilesIn(QStringLiteral("/"));
        TW tw;
        const bool result = tw.canWriteToFolder(url);
        // The working directory is restored before any comparison, because a failing QCOMPARE
        // returns from the slot at once.
        QDir::setCurrent(previousCurrent);

        QCOMPARE(result, expected);
        // After the probe, whatever the result, the folder must be empty again: the probe file has
        // to be removed.
        QVERIFY(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
        QCOMPARE(probeFilesIn(QStringLiteral("/")), rootBefore);
    }

    void lastSavePath_data()
    {
        // Empty and missing folders must leave the stored values alone. Existing folders are
        // stored as absolute paths, including ones given relative to the working directory.
        QTest::addColumn<QString>("kind");
        QTest::newRow("empty ignored") << "empty";
        QTest::newRow("missing folder ignored") << "missing";
        QTest::newRow("absolute folder stored") << "absolute";
        QTest::newRow("relative folder stored absolute") << "relative";
    }

    void lastSavePath()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir(dir.path()).mkdir("sub"));
        const QString sub = QDir(dir.path()).absoluteFilePath("sub");

        auto settings = createPathSettings();
        QVERIFY(settings);
        // Known starting values, so a rejected input shows as "/before" still being stored.
        settings->setProperty("lastFilePath", QStringLiteral("/before"));
        settings->setProperty("lastImportFilePath", QStringLiteral("/before-import"));
        TW tw;
        tw.setSettings(settings.get());
        // No row may report an error: ignored paths are silently dropped.
        QSignalSpy errors(&tw, &TW::postError);

        const QString previousCurrent = QDir::currentPath();
        // Expected values default to the starting ones; only the absolute and relative rows
        // replace them with the "sub" folder.
        QString expected = QStringLiteral("/before");
        QString expectedImport = QStringLiteral("/before-import");
        if (kind == "empty") {
            tw.setLastSavePath(QString());
            tw.setLastImportPath(QString());
        } else if (kind == "missing") {
            tw.setLastSavePath(dir.path() + "/missing");
            tw.setLastImportPath(dir.path() + "/missing");
        } else if (kind == "absolute") {
            tw.setLastSavePath(sub);
            tw.setLastImportPath(sub);
            expected = expectedImport = sub;
        } else if (kind == "relative") {
            // "sub" is resolved against the working directory at the time of the call, so the
            // directory is set before both setters and restored only after them.
            QVERIFY(QDir::setCurrent(dir.path()));
            tw.setLastSavePath(QStringLiteral("sub"));
            tw.setLastImportPath(QStringLiteral("sub"));
            expected = expectedImport = sub;
        }
        QDir::setCurrent(previousCurrent);

        QCOMPARE(errors.count(), 0);
        QCOMPARE(settings->property("lastFilePath").toString(), expected);
        QCOMPARE(settings->property("lastImportFilePath").toString(), expectedImport);
        QCOMPARE(tw.getLastSavePath(), expected);
        QCOMPARE(tw.getLastImportPath(), expectedImport);
        // The generic getter with lastFilePathKey must read the same stored value as
        // getLastSavePath.
        QCOMPARE(tw.getSetting(Tilewright::lastFilePathKey).toString(), expected);
    }

    void emptyLastPathGivesDocuments()
    {
        // The Settings object has both properties but leaves them empty, and an empty stored path
        // must read as the documents folder.
        auto settings = createPathSettings();
        QVERIFY(settings);
        TW tw;
        tw.setSettings(settings.get());
        QCOMPARE(tw.getLastSavePath(), documentsFolder());
        QCOMPARE(tw.getLastImportPath(), documentsFolder());
    }

    void missingSettingsReport_data()
    {
        // Writing a path must report an error if the Settings object lacks the property, was never
        // given, or was given and then deleted.
        QTest::addColumn<QString>("kind");
        QTest::newRow("settings without the properties") << "noproperty";
        QTest::newRow("no settings object") << "none";
        QTest::newRow("settings object destroyed") << "destroyed";
    }

    void missingSettingsReport()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString folder = QDir(dir.path()).absolutePath();

        TW tw;
        // Stays null for "none", so setSettings is never called on that row.
        std::unique_ptr<QObject> settings;
        if (kind == "noproperty") {
            settings = createSettings("property string other");
            QVERIFY(settings);
            tw.setSettings(settings.get());
        } else if (kind == "destroyed") {
            settings = createPathSettings();
            QVERIFY(settings);
            tw.setSettings(settings.get());
            // Deletes the Settings object after handing it over. The writes below must then be
            // reported as if no settings object existed.
            settings.reset();
        }
        // Created after setup, so only errors from the two setters below are counted.
        QSignalSpy errors(&tw, &TW::postError);

        // Also an assertion: QTest fails the test if the expected warning is never logged.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Error Emited"));
        tw.setLastSavePath(folder);
        QCOMPARE(errors.count(), 1);
        QVariantMap error = record(errors.takeFirst());
        QCOMPARE(error.value("title").toString(), QStringLiteral("Could not save settings"));
        // The description is the property name, a colon, and the value that could not be stored.
        QCOMPARE(error.value("description").toString(), "lastFilePath:" + folder);
        // Exactly title and description, no other keys.
        QCOMPARE(error.size(), 2);

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Error Emited"));
        tw.setLastImportPath(folder);
        // Still 1, because takeFirst emptied the spy after the first check.
        QCOMPARE(errors.count(), 1);
        error = record(errors.takeFirst());
        QCOMPARE(error.value("title").toString(), QStringLiteral("Could not save settings"));
        QCOMPARE(error.value("description").toString(), "lastImportFilePath:" + folder);

        // Reads fall back to the documents folder.
        QCOMPARE(tw.getLastSavePath(), documentsFolder());
        QCOMPARE(tw.getLastImportPath(), documentsFolder());
    }

    void saveSettingUnknownKey()
    {
        auto settings = createPathSettings();
        QVERIFY(settings);
        TW tw;
        tw.setSettings(settings.get());
        QSignalSpy errors(&tw, &TW::postError);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Error Emited"));
        // An unknown key is reported with the same title as a failed path write, and its
        // description is "key:value", so 42 becomes "noSuchKey:42".
        tw.saveSetting(QStringLiteral("noSuchKey"), 42);
        QCOMPARE(errors.count(), 1);
        const QVariantMap error = record(errors.takeFirst());
        QCOMPARE(error.value("title").toString(), QStringLiteral("Could not save settings"));
        QCOMPARE(error.value("description").toString(), QStringLiteral("noSuchKey:42"));

        tw.saveSetting(Tilewright::lastFilePathKey, QStringLiteral("/some/where"));
        // takeFirst removed the earlier error, so zero here means saving a known key reported
        // nothing new.
        QCOMPARE(errors.count(), 0);
        QCOMPARE(settings->property("lastFilePath").toString(), QStringLiteral("/some/where"));
    }

    void settingsFromQml()
    {
        // The user interface hands its Settings object over from QML.
        auto settings = createPathSettings();
        QVERIFY(settings);
        TW tw;
        // A child of the root context, so the context properties do not leak into other tests that
        // use the same engine.
        QQmlContext context(m_engine->rootContext());
        context.setContextProperty("TW", &tw);
        context.setContextProperty("mainSettings", settings.get());
        QQmlComponent component(m_engine);
        // The path is written only after setSettings, so the getter must read the live property
        // rather than a value copied when the object was handed over.
        component.setData("import QtQml 2.15\nQtObject { Component.onCompleted: {"
                          " TW.setSettings(mainSettings); mainSettings.lastFilePath = '/from/qml' } }",
                          QUrl());
        std::unique_ptr<QObject> object(component.create(&context));
        QVERIFY2(object, qPrintable(component.errorString()));
        QCOMPARE(tw.getLastSavePath(), QStringLiteral("/from/qml"));
    }

    void emitErrorLogsAndEmits()
    {
        // The shared controller, the same object initTestCase compared with TW::getInstance().
        TW *tw = Tilewright::getTW();
        QSignalSpy errors(tw, &TW::postError);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Error Emited"));
        // Even an empty map must be logged and emitted, carried as a QVariantMap and not as an
        // invalid variant.
        tw->emitError(QVariantMap());
        QCOMPARE(errors.count(), 1);
        const QVariant payload = errors.takeFirst().value(0);
        QCOMPARE(payload.userType(), int(QMetaType::QVariantMap));
        QVERIFY(payload.toMap().isEmpty());
    }

    void reportErrorFromPoolThread()
    {
        TW *tw = Tilewright::getTW();
        QSignalSpy errors(tw, &TW::postError);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Error Emited.*A title.*"));
        // reportError is called from a thread-pool thread, not the GUI thread.
        QFuture<void> future = QtConcurrent::run([] {
            Tilewright::reportError(QStringLiteral("A title"), QStringLiteral("A description"));
        });
        future.waitForFinished();
        // Waits until the pool is idle as well as for the future. The count is read without
        // running the event loop, so the report must have reached the spy by then.
        QThreadPool::globalInstance()->waitForDone();
        QCOMPARE(errors.count(), 1);
        const QVariantMap error = record(errors.takeFirst());
        // QVariantMap keeps its keys sorted, so "description" comes before "title".
        QCOMPARE(error.keys(), (QStringList{"description", "title"}));
        QCOMPARE(error.value("title").toString(), QStringLiteral("A title"));
        QCOMPARE(error.value("description").toString(), QStringLiteral("A description"));
    }

    void otherSignals()
    {
        TW tw;
        QSignalSpy logs(&tw, &TW::logInfo);
        QSignalSpy images(&tw, &TW::imageImported);
        QVariantMap info{{"text", "hello"}};
        // Each emit helper passes its argument through unchanged, as the only argument of its
        // signal.
        tw.emitLogInfo(info);
        tw.emitImageImported(QStringLiteral("file:///x/a.png"));
        QCOMPARE(logs.count(), 1);
        QCOMPARE(logs.first().value(0).toMap(), info);
        QCOMPARE(images.count(), 1);
        QCOMPARE(images.first().value(0).toString(), QStringLiteral("file:///x/a.png"));
    }

    void darkMode_data()
    {
        // hasDark says whether the style offers a dark variant; isDark says whether the style is
        // dark or could be made dark. Rows show names matched case-insensitively, "Material Dark"
        // dark but with no further variant, a leading blank rejected, and a double blank still
        // dark.
        QTest::addColumn<QString>("style");
        QTest::addColumn<bool>("hasDark");
        QTest::addColumn<bool>("isDark");
        QTest::newRow("Material") << "Material" << true << true;
        QTest::newRow("Material Dark") << "Material Dark" << false << true;
        QTest::newRow("Universal") << "Universal" << true << true;
        QTest::newRow("universal lower") << "universal" << true << true;
        QTest::newRow("MATERIAL upper") << "MATERIAL" << true << true;
        QTest::newRow("Fusion") << "Fusion" << false << false;
        QTest::newRow("Default") << "Default" << false << false;
        QTest::newRow("empty") << "" << false << false;
        QTest::newRow("leading blank") << " Material" << false << false;
        QTest::newRow("two blanks") << "Material  Dark" << false << true;
    }

    void darkMode()
    {
        QFETCH(QString, style);
        QFETCH(bool, hasDark);
        QFETCH(bool, isDark);
        TW tw;
        QCOMPARE(tw.hasDarkMode(style), hasDark);
        QCOMPARE(tw.isDarkMode(style), isDark);
    }

    void updateHook_data()
    {
        // useShortForm calls checkForUpdate with no arguments through the meta-object, and the
        // hook must then receive true. Otherwise the argument is passed through, and the hook's
        // return value must come back as is.
        QTest::addColumn<bool>("useShortForm");
        QTest::addColumn<bool>("argument");
        QTest::addColumn<int>("hookResult");
        QTest::newRow("short form passes true") << true << true << 1;
        QTest::newRow("false passed through") << false << false << 7;
        QTest::newRow("true passed through") << false << true << -3;
    }

    void updateHook()
    {
        QFETCH(bool, useShortForm);
        QFETCH(bool, argument);
        QFETCH(int, hookResult);
        TW tw;
        QCOMPARE(tw.getCanUpdate(), false);
        // Without a hook, canUpdate is false and checking returns 0.
        QCOMPARE(tw.checkForUpdate(argument), 0); // no hook

        QSignalSpy changed(&tw, &TW::canUpdateChanged);
        QList<bool> seen;
        // The hook records every flag it receives, so the test can check it was called exactly
        // once and with what.
        tw.setUpdateFunction([&seen, hookResult](bool showNoUpdate) {
            seen << showNoUpdate;
            return hookResult;
        });
        // Installing a hook must emit canUpdateChanged exactly once, with true.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.takeFirst().value(0).toBool(), true);
        // Read through the property system, the way QML sees it.
        QCOMPARE(tw.property("canUpdate").toBool(), true);

        int result = 0;
        if (useShortForm)
            QVERIFY(QMetaObject::invokeMethod(&tw, "checkForUpdate", Q_RETURN_ARG(int, result)));
        else
            result = tw.checkForUpdate(argument);
        QCOMPARE(result, hookResult);
        QCOMPARE(seen, QList<bool>{argument});
    }

    // canUpdateChanged fires on every set, even when the value does not change: two false sets and
    // one true make three signals.
    void setCanUpdateAlwaysEmits()
    {
        TW tw;
        QSignalSpy changed(&tw, &TW::canUpdateChanged);
        tw.setCanUpdate(false);
        tw.setCanUpdate(false);
        QVERIFY(tw.setProperty("canUpdate", true));
        QCOMPARE(changed.count(), 3);
        QCOMPARE(changed.at(0).value(0).toBool(), false);
        QCOMPARE(changed.at(2).value(0).toBool(), true);
        QCOMPARE(tw.getCanUpdate(), true);
    }

    void shortFormsFromQml()
    {
        // Each default argument is a second, shorter form of the method.
        const QMetaObject *meta = &TW::staticMetaObject;
        // moc gives a method one extra meta-method for each default argument, so each listed
        // signature must exist for QML to call the shorter form.
        for (const char *signature : {"checkForUpdate()", "checkForUpdate(bool)",
                                      "getSaveMovieFileNamesFilters()",
                                      "getSaveMovieFileNamesFilters(int)",
                                      "getSaveFileNameFromDialog(QString)",
                                      "getSaveFileNameFromDialog(QString,QString)"})
            QVERIFY2(meta->indexOfMethod(signature) >= 0, signature);

        TW tw;
        // Returns 5 for true and 6 for false, so a short-form result of 5 proves the omitted
        // argument defaults to true.
        tw.setUpdateFunction([](bool showNoUpdate) { return showNoUpdate ? 5 : 6; });
        QQmlContext context(m_engine->rootContext());
        context.setContextProperty("TW", &tw);
        QQmlComponent component(m_engine);
        component.setData("import QtQml 2.15\nQtObject { property int shortForm: TW.checkForUpdate();"
                          " property int longForm: TW.checkForUpdate(false);"
                          " property bool dark: TW.isDarkMode('Material Dark') }",
                          QUrl());
        std::unique_ptr<QObject> object(component.create(&context));
        QVERIFY2(object, qPrintable(component.errorString()));
        QCOMPARE(object->property("shortForm").toInt(), 5);
        QCOMPARE(object->property("longForm").toInt(), 6);
        QCOMPARE(object->property("dark").toBool(), true);
    }

    void clipboardRoundTrip_data()
    {
        // Plain text, JSON with a non-ASCII file name, and empty text must all come back
        // unchanged.
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << "hello";
        QTest::newRow("json with unicode") << QString::fromUtf8("[{\"source\":\"file:///x/\xe6\x97\xa5.png\"}]");
        QTest::newRow("empty") << "";
    }

    void clipboardRoundTrip()
    {
        QFETCH(QString, text);
        TW tw;
        tw.setClipboardText(text);
        QCOMPARE(tw.getClipboardText(), text);
    }

    void paths()
    {
        TW tw;
        QCOMPARE(tw.getBinaryPath(), QCoreApplication::applicationDirPath());
        // The resources path is the binary's folder plus "/../Resources", compared as text, not
        // normalised.
        QCOMPARE(tw.getResourcesPath(), QCoreApplication::applicationDirPath() + "/../Resources");
        QCOMPARE(tw.getResourcesUrl("/icon.png").toLocalFile(),
                 QCoreApplication::applicationDirPath() + "/../Resources/icon.png");
        QCOMPARE(tw.getUserHomePath(), QStandardPaths::standardLocations(QStandardPaths::HomeLocation).value(0));

        // A space, '#', '?' and a literal "%20" would all be misread if the path were parsed as
        // URL text; the round trip must keep every character.
        const QString awkward = QStringLiteral("/tmp/a b/c#1?%20.png");
        const QUrl url = tw.nativePathToUrl(awkward);
        QVERIFY(url.isLocalFile());
        QCOMPARE(tw.urlToNativePath(url), awkward);
        // A URL that is not a local file gives an empty path.
        QCOMPARE(tw.urlToNativePath(QUrl("http://example.invalid/a.png")), QString());
    }

    void defaultSuffixOfFilter_data()
    {
        // The suffix is the text after "*." in the first pattern between the parentheses, with
        // spaces around it ignored. A bare "*" or an empty filter gives no suffix.
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("PNG ( *.png)") << "PNG ( *.png)" << "png";
        QTest::newRow("descriptor filter") << "Microsoft bitmap format ( *.bmp )" << "bmp";
        QTest::newRow("several patterns") << "All Supported Files (*.png *.jpg )" << "png";
        QTest::newRow("mpg2") << "mpg2 ( *.mpg2 )" << "mpg2";
        QTest::newRow("wildcard") << "All Files (*)" << "";
        QTest::newRow("empty") << "" << "";
    }

    void defaultSuffixOfFilter()
    {
        QFETCH(QString, filter);
        QFETCH(QString, suffix);
        QCOMPARE(TW::defaultSuffixOfFilter(filter), suffix);
    }

    void saveDialogUnshown()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString folder = QDir(dir.path()).absolutePath();
        auto settings = createPathSettings();
        QVERIFY(settings);
        settings->setProperty("lastFilePath", folder);
        TW tw;
        tw.setSettings(settings.get());

        // Built but never shown, so its state can be checked directly.
        auto dialog = tw.createSaveFileDialog(QStringLiteral("PNG ( *.png)"), QStringLiteral("UntitledAnimation"));
        QVERIFY(dialog);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Save File"));
        QCOMPARE(dialog->defaultSuffix(), QStringLiteral("png"));
        QCOMPARE(dialog->nameFilters(), QStringList{"PNG ( *.png)"});
        // Overwrite confirmation stays on.
        QVERIFY(!dialog->testOption(QFileDialog::DontConfirmOverwrite));
        // Compared through canonical paths, so a temporary folder reached through a symbolic link
        // still counts as equal.
        QCOMPARE(QDir(dialog->directory().absolutePath()).canonicalPath(), QDir(folder).canonicalPath());
        QCOMPARE(proposedName(*dialog), QStringLiteral("UntitledAnimation"));
        // Accepted as it stands, the dialog gives the name with the suffix.
        const QString proposed = dialog->selectedFiles().value(0);
        QCOMPARE(QFileInfo(proposed).fileName(), QStringLiteral("UntitledAnimation.png"));
        QCOMPARE(QFileInfo(QFileInfo(proposed).path()).canonicalFilePath(), QDir(folder).canonicalPath());

        // Without a filter nothing is appended.
        auto defaultNamed = tw.createSaveFileDialog(std::nullopt, tw.tr("UntitledAnimation"));
        QCOMPARE(defaultNamed->defaultSuffix(), QString());
        QCOMPARE(QFileInfo(defaultNamed->selectedFiles().value(0)).fileName(), QStringLiteral("UntitledAnimation"));
        // Creating dialogs must not store a folder; only an accepted run does.
        QCOMPARE(settings->property("lastFilePath").toString(), folder); // nothing stored
    }

    void movieDialogUnshown()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString folder = QDir(dir.path()).absolutePath();
        auto settings = createPathSettings();
        QVERIFY(settings);
        settings->setProperty("lastFilePath", folder);
        TW tw;
        tw.setSettings(settings.get());

        auto dialog = tw.createMovieFileDialog();
        QVERIFY(dialog);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Save File"));
        // The order of the filters matters: the first, gif, sets the initial default suffix.
        QCOMPARE(dialog->nameFilters(),
                 (QStringList{"gif ( *.gif )", "mp4 ( *.mp4 )", "apng ( *.apng )", "mov ( *.mov )",
                              "m4v ( *.m4v )", "avi ( *.avi )"}));
        QCOMPARE(dialog->defaultSuffix(), QStringLiteral("gif"));
        QCOMPARE(proposedName(*dialog), QStringLiteral("UntitledMovie"));
        const QString proposed = dialog->selectedFiles().value(0);
        QCOMPARE(QFileInfo(proposed).fileName(), QStringLiteral("UntitledMovie.gif"));
        QCOMPARE(QFileInfo(QFileInfo(proposed).path()).canonicalFilePath(), QDir(folder).canonicalPath());

        // Choosing another file type changes the suffix that is added.
        emit dialog->filterSelected(QStringLiteral("mp4 ( *.mp4 )"));
        QCOMPARE(dialog->defaultSuffix(), QStringLiteral("mp4"));
        emit dialog->filterSelected(QStringLiteral("All Files (*)"));
        QCOMPARE(dialog->defaultSuffix(), QString());
    }

    // The save dialogs store the chosen folder when accepted and nothing when
    // cancelled; the dialog runs through the replaceable runner, which here
    // picks a file instead of showing anything. "qml" calls the QML form.
    void saveDialogPaths_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<bool>("accepted");
        // Each form appears twice, once accepted and once cancelled.
        for (const char *form : {"save", "qml", "movie"}) {
            QTest::addRow("%s accepted", form) << form << true;
            QTest::addRow("%s cancelled", form) << form << false;
        }
    }

    void saveDialogPaths()
    {
        QFETCH(QString, form);
        QFETCH(bool, accepted);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString before = QDir(dir.path()).absolutePath() + QStringLiteral("/before");
        const QString chosenFolder = QDir(dir.path()).absolutePath() + QStringLiteral("/chosen");
        QVERIFY(QDir().mkpath(before));
        QVERIFY(QDir().mkpath(chosenFolder));
        auto settings = createPathSettings();
        QVERIFY(settings);
        settings->setProperty("lastFilePath", before);
        TW tw;
        tw.setSettings(settings.get());

        // The movie dialog is given an mp4 name; the other forms use png.
        const QString extension = form == QLatin1String("movie") ? QStringLiteral("mp4") : QStringLiteral("png");
        const QString chosen = chosenFolder + QStringLiteral("/out.") + extension;
        int runs = 0;
        QString shownFolder;
        // Instead of showing the dialog, the runner selects the chosen file and returns accept or
        // reject. It counts its runs.
        tw.setSaveDialogRunner([&](QFileDialog &dialog) {
            // Only the first run's folder is kept. In the QML form an accepted first call stores
            // the chosen folder, so the second call would start there.
            if (++runs == 1)
                shownFolder = dialog.directory().absolutePath();
            dialog.selectFile(chosen);
            return accepted ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });

        QString result;
        if (form == QLatin1String("save")) {
            result = tw.getSaveFileNameFromDialog(QStringLiteral("PNG ( *.png)"), QStringLiteral("Sheet"));
        } else if (form == QLatin1String("movie")) {
            result = tw.getMovieFileName();
        } else {
            QQmlContext context(m_engine->rootContext());
            context.setContextProperty("TW", &tw);
            QQmlComponent component(m_engine);
            component.setData("import QtQml 2.15\nQtObject { property string path:"
                              " TW.getSaveFileNameFromDialog('PNG ( *.png)', 'Sheet');"
                              " property string shortForm: TW.getSaveFileNameFromDialog('') }",
                              QUrl());
            std::unique_ptr<QObject> object(component.create(&context));
            QVERIFY2(object, qPrintable(component.errorString()));
            result = object->property("path").toString();
            // The one-argument form with an empty filter returns the chosen file when accepted and
            // an empty string when cancelled.
            QCOMPARE(object->property("shortForm").toString(), accepted ? chosen : QString());
        }
        // The QML form calls the dialog twice, once per property; the other forms call it once.
        QCOMPARE(runs, form == QLatin1String("qml") ? 2 : 1);
        // Every form must open in the previously stored folder.
        QCOMPARE(QDir(shownFolder).canonicalPath(), QDir(before).canonicalPath());
        if (accepted) {
            QCOMPARE(result, chosen);
            // The folder containing the chosen file is stored, not the file itself.
            QCOMPARE(settings->property("lastFilePath").toString(), chosenFolder);
        } else {
            QCOMPARE(result, QString());
            QCOMPARE(settings->property("lastFilePath").toString(), before);
        }
    }

    // The in-place list form is for C++; QML gets the replaced list back.
    void replaceWithMainTempDirectoryFromQml()
    {
        const QString temp = QDir::tempPath();
        // The source file must be inside the temporary folder for it to be copied.
        if (!QFileInfo(temp).isDir())
            QSKIP("needs a temporary folder");
        const QString inTemp = temp + QStringLiteral("/qml-still.png");
        QFile file(inTemp);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("still");
        file.close();
        // A file under the home folder, expected back unchanged as a URL string.
        const QString outside = QUrl::fromLocalFile(QDir::homePath() + QStringLiteral("/x.png")).toString();

        TW *tw = Tilewright::getTW();
        QQmlContext context(m_engine->rootContext());
        context.setContextProperty("TW", tw);
        QQmlComponent component(m_engine);
        // Builds a two-element JavaScript array of URL strings and passes it to the QML form of
        // the call.
        component.setData(QStringLiteral("import QtQml 2.15\nQtObject { property var list:"
                                         " TW.replaceWithMainTempDirectory(['%1', '%2']) }")
                              .arg(QUrl::fromLocalFile(inTemp).toString(), outside)
                              .toUtf8(),
                          QUrl());
        std::unique_ptr<QObject> object(component.create(&context));
        QVERIFY2(object, qPrintable(component.errorString()));
        const QStringList list = object->property("list").toStringList();
        QCOMPARE(list.size(), 2);
        const QString copy = QUrl(list.at(0)).toLocalFile();
        // The file inside the temporary folder is copied into the main temp directory under its
        // own file name, and the returned URL points at the copy.
        QVERIFY2(copy.startsWith(tw->getMainTempDirectory() + QLatin1Char('/')), qPrintable(copy));
        QCOMPARE(QFileInfo(copy).fileName(), QStringLiteral("qml-still.png"));
        QVERIFY(QFileInfo(copy).isFile());
        // The entry outside the temporary folder comes back exactly as given.
        QCOMPARE(list.at(1), outside);

        // The C++ form still works in place.
        QVariantList inPlace{QUrl::fromLocalFile(inTemp).toString()};
        // The C++ form rewrites the list it is given instead of returning a new one.
        tw->replaceWithMainTempDirectory(inPlace);
        QVERIFY(QUrl(inPlace.at(0).toString()).toLocalFile().startsWith(tw->getMainTempDirectory()));
    }

    // Double-clicking a frame opens its file's folder: computed here, opened
    // as a local-file URL, only when it exists; the opener records it.
    void openFrameFolder_data()
    {
        // A file's folder is opened when that folder exists, even if the file itself is gone.
        // Missing folders, non-file URLs, empty URLs and relative URLs open nothing.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("opened");
        QTest::newRow("file") << "file" << true;
        QTest::newRow("awkward names") << "awkward" << true;
        QTest::newRow("missing file in a folder") << "missingFile" << true;
        QTest::newRow("missing folder") << "missingFolder" << false;
        QTest::newRow("http") << "http" << false;
        QTest::newRow("empty") << "empty" << false;
        QTest::newRow("relative") << "relative" << false;
    }

    void openFrameFolder()
    {
        QFETCH(QString, kind);
        QFETCH(bool, opened);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QString folder = QDir(dir.path()).absolutePath() + QStringLiteral("/frames");
        if (kind == QLatin1String("awkward"))
            folder = QDir(dir.path()).absolutePath() + QStringLiteral("/a b%20#50%");
        QVERIFY(QDir().mkpath(folder));
        QFile file(folder + QStringLiteral("/f 1#.png"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();

        // The "empty" kind leaves this a default, empty URL.
        QUrl url;
        if (kind == QLatin1String("file") || kind == QLatin1String("awkward"))
            url = QUrl::fromLocalFile(file.fileName());
        else if (kind == QLatin1String("missingFile"))
            url = QUrl::fromLocalFile(folder + QStringLiteral("/gone.png"));
        else if (kind == QLatin1String("missingFolder"))
            url = QUrl::fromLocalFile(folder + QStringLiteral("/gone/f.png"));
        else if (kind == QLatin1String("http"))
            url = QUrl(QStringLiteral("http://example.invalid/frames/f.png"));
        else if (kind == QLatin1String("relative"))
            url = QUrl(QStringLiteral("frames/f.png"));

        TW tw;
        QList<QUrl> calls;
        // Replaces the real opener: records each URL and reports success, so nothing is opened on
        // the desktop.
        tw.setFolderOpener([&calls](const QUrl &folderUrl) {
            calls << folderUrl;
            return true;
        });
        QCOMPARE(tw.openFrameFolder(url), opened);
        // When nothing may be opened, the opener must not even be called.
        if (!opened) {
            QCOMPARE(calls, QList<QUrl>());
            return;
        }
        // Exactly one call, with the folder as a local-file URL whose path matches character for
        // character.
        QCOMPARE(calls, QList<QUrl>{QUrl::fromLocalFile(folder)});
        QVERIFY(calls.first().isLocalFile());
        QCOMPARE(calls.first().toLocalFile(), folder);

        // The grid calls it from QML with the frame's URL string.
        QQmlContext context(m_engine->rootContext());
        context.setContextProperty("TW", &tw);
        QQmlComponent component(m_engine);
        component.setData("import QtQml 2.15\nQtObject { property string frame; property bool done: false;"
                          " function open() { done = TW.openFrameFolder(frame) } }",
                          QUrl());
        std::unique_ptr<QObject> object(component.create(&context));
        QVERIFY2(object, qPrintable(component.errorString()));
        // Given as a string, the way the grid passes a frame's URL; QML converts it when calling
        // openFrameFolder.
        object->setProperty("frame", url.toString());
        QVERIFY(QMetaObject::invokeMethod(object.get(), "open"));
        QCOMPARE(object->property("done").toBool(), true);
        // The QML call must reach the opener a second time with the same folder URL.
        QCOMPARE(calls.size(), 2);
        QCOMPARE(calls.last(), calls.first());
    }
};

// QTEST_MAIN provides main() and the application object that the dialogs, the clipboard and the
// QML engine need.
QTEST_MAIN(TestTW)
#include "tst_tw.moc"
