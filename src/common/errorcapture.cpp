/*
 * Keeps a per-thread stack of captures linked through m_previous: construction pushes, destruction
 * pops, capture appends to the top one, and report hands records to deliverError in order.
 */
#include "common/errorcapture.h"

#include "common/reporterror.h"

namespace Tilewright {

namespace {

thread_local ErrorCapture *t_innermost = nullptr;

} // namespace

ErrorCapture::ErrorCapture()
    : m_previous(t_innermost)
{
    t_innermost = this;
}

ErrorCapture::~ErrorCapture()
{
    // Restores the enclosing capture, so captures on one thread must end in the reverse order of
    // their creation.
    t_innermost = m_previous;
}

QList<QVariantMap> ErrorCapture::take()
{
    QList<QVariantMap> records;
    records.swap(m_records);
    return records;
}

bool ErrorCapture::capture(const QVariantMap &record)
{
    if (!t_innermost)
        return false;
    t_innermost->m_records.append(record);
    return true;
}

void ErrorCapture::report(const QList<QVariantMap> &records)
{
    for (const QVariantMap &record : records)
        deliverError(record);
}

} // namespace Tilewright
