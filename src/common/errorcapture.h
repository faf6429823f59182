#pragma once

#include <QList>
#include <QVariantMap>

namespace Tilewright {

// Holds back the error records raised on this thread while it lives, so that
// work done on a pool thread can hand them to the thread that reports them,
// in the order of the frames they belong to. Captures nest: the innermost
// one on a thread takes the records.
class ErrorCapture
{
public:
    ErrorCapture();
    ErrorCapture(const ErrorCapture &) = delete;
    ErrorCapture &operator=(const ErrorCapture &) = delete;
    ~ErrorCapture();

    // The records taken so far, in the order they were raised; the capture
    // is empty afterwards.
    QList<QVariantMap> take();

    // Hands record to this thread's innermost capture; false when there is
    // none (the caller then reports it itself).
    static bool capture(const QVariantMap &record);

    // Reports records through the error sink (the controller), in order, on
    // the calling thread.
    static void report(const QList<QVariantMap> &records);

private:
    ErrorCapture *m_previous;
    QList<QVariantMap> m_records;
};

} // namespace Tilewright
