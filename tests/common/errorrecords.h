#pragma once
// Error records seen by a spy on the controller's postError, as
// "title|description", in the order they were raised.

#include <QSignalSpy>
#include <QStringList>
#include <QVariantMap>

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
