#pragma once

#include "controller/tw.h"
#include "export/imageutil.h"

#include <QDir>
#include <QFileInfo>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// A real exporter for QML tests, with the target given explicitly so that no
// save dialog opens. "movieFinished" follows the controller's
// progressFinished, which ends every movie export.
class ExportProbe : public QObject
{
    Q_OBJECT

public:
    explicit ExportProbe(QObject *parent = nullptr)
        : QObject(parent)
    {
        connect(Tilewright::getTW(), &Tilewright::V1::TW::progressFinished, this,
                &ExportProbe::movieFinished);
        connect(Tilewright::getTW(), &Tilewright::V1::TW::postError, this, &ExportProbe::error);
    }

    Q_INVOKABLE void files(const QVariant &request) { m_exporter.processAsFiles(request); }
    Q_INVOKABLE void sheet(const QVariant &request, const QString &path)
    {
        m_exporter.processAsSheet(request, path);
    }
    Q_INVOKABLE void movie(const QVariant &request, const QString &path)
    {
        m_exporter.processAsMovie(request, path);
    }
    // A fresh folder inside the test's temporary folder; "" when it cannot
    // be made.
    Q_INVOKABLE QString makeFolder(const QString &name)
    {
        const QString path = QDir::temp().filePath(name);
        return QDir().mkpath(path) ? QFileInfo(path).absoluteFilePath() : QString();
    }
    Q_INVOKABLE qint64 fileSize(const QString &path) const
    {
        const QFileInfo info(path);
        return info.isFile() ? info.size() : -1;
    }
    Q_INVOKABLE QStringList entries(const QString &folder) const
    {
        return QDir(folder).entryList(QDir::Files, QDir::Name);
    }
    // What FreeImage reads back from a written picture: "format"
    // (FreeImage's name of its file type, "" when it is none), "bpp",
    // "width", "height", "pages" (the frames of a GIF, else 1) and, for a
    // GIF, "frameTime" (the first frame's delay in milliseconds).
    Q_INVOKABLE QVariantMap imageInfo(const QString &path) const;
    // What ffprobe reads back from a written movie: "format" (its format
    // names), "frames" (counted by decoding), "fps", "width", "height";
    // empty when ffprobe fails.
    Q_INVOKABLE QVariantMap movieInfo(const QString &path) const;
    // [red, green, blue, alpha] of the pixel at (x, y), counted from the
    // picture's top-left corner, as FreeImage reads it; [] when it cannot.
    Q_INVOKABLE QVariantList pixel(const QString &path, int x, int y) const;

signals:
    void movieFinished();
    void error(QVariant record);

private:
    ImageUtil m_exporter;
};
