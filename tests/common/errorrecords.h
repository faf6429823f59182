#pragma once

#include "common/reporterror.h"

#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QSignalSpy>
#include <QStringList>
#include <QVariantMap>

// Error records seen by a spy on the controller's postError, as
// "title|description", in the order they were raised.
inline QStringList records(const QSignalSpy &spy)
{
    QStringList result;
    for (const QList<QVariant> &arguments : spy) {
        const QVariantMap record = arguments.at(0).toMap();
        result << record.value(QStringLiteral("title")).toString() + QLatin1Char('|')
                      + record.value(QStringLiteral("description")).toString();
    }
    return result;
}

// Takes the error records reported while it lives, on any thread, at the
// error sink, in place of the controller; the sink before is put back at its
// end. For units below the controller, whose tests need no controller.
class ErrorSinkRecorder
{
public:
    ErrorSinkRecorder()
    {
        QMutexLocker lock(&mutex());
        taken().clear();
        m_previous = Tilewright::setErrorSink(&take);
    }
    ErrorSinkRecorder(const ErrorSinkRecorder &) = delete;
    ErrorSinkRecorder &operator=(const ErrorSinkRecorder &) = delete;
    ~ErrorSinkRecorder() { Tilewright::setErrorSink(m_previous); }

    int count() const
    {
        QMutexLocker lock(&mutex());
        return taken().size();
    }
    QVariantMap at(int i) const
    {
        QMutexLocker lock(&mutex());
        return taken().value(i);
    }

private:
    static QMutex &mutex()
    {
        static QMutex m;
        return m;
    }
    static QList<QVariantMap> &taken()
    {
        static QList<QVariantMap> records;
        return records;
    }
    static void take(const QVariantMap &record)
    {
        QMutexLocker lock(&mutex());
        taken().append(record);
    }

    Tilewright::ErrorSink m_previous = nullptr;
};
