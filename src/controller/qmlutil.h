#pragma once

#include <QMetaType>
#include <QObject>
#include <QSize>
#include <QString>
#include <QUrl>

namespace Tilewright {

// Image queries for the user interface; every operation is static.
class QMLUtil : public QObject
{
    Q_OBJECT

public:
    explicit QMLUtil(QObject *parent = nullptr);
    QMLUtil(const QMLUtil &other);
    QMLUtil(QMLUtil &&other) noexcept;
    QMLUtil &operator=(const QMLUtil &other);
    QMLUtil &operator=(const QMLUtil &&other);
    ~QMLUtil() override = default;

    // Size of the image through the process-wide provider; QSize() when the
    // file is missing or does not decode.
    Q_INVOKABLE static QSize imageSize(const QUrl &fileName);
    // Loads the image of the id into the provider's cache (reported as any
    // image request is); its size, QSize() when it has none.
    static QSize loadImage(const QString &id);
    // "32-bit ARGB" or "Unknown" ("Unknown" too when the provider has not
    // cached the file under its path).
    Q_INVOKABLE static QString imageFormat(const QUrl &fileName);
    // The local file path with native separators.
    Q_INVOKABLE static QString filePathFromURL(const QUrl &fileUrl);
    static QSize testGetImageSize(const QUrl &fileName);
};

} // namespace Tilewright

Q_DECLARE_METATYPE(Tilewright::QMLUtil)
