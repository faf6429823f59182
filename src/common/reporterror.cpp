#include "common/reporterror.h"

#include "common/errorcapture.h"

#include <QDebug>

#include <atomic>

namespace Tilewright {

namespace {

// Constant-initialised, so a sink set by another unit's static initialiser
// is never overwritten.
std::atomic<ErrorSink> s_sink{nullptr};

} // namespace

ErrorSink setErrorSink(ErrorSink sink)
{
    return s_sink.exchange(sink);
}

void deliverError(const QVariantMap &record)
{
    if (const ErrorSink sink = s_sink.load()) {
        sink(record);
        return;
    }
    qWarning() << "Error Emited" << record;
}

void reportError(const QString &title, const QString &description)
{
    QVariantMap error;
    error.insert(QStringLiteral("title"), title);
    error.insert(QStringLiteral("description"), description);
    // Checked before the sink is reached: a pool thread never makes the
    // controller.
    if (ErrorCapture::capture(error))
        return;
    deliverError(error);
}

} // namespace Tilewright
