#include "controller/framepreloader.h"

#include "formats/framecache.h"
#include "formats/freeimageconverter.h"

#include <QMetaObject>
#include <QPointer>

namespace Tilewright {
namespace V1 {

FramePreloader::FramePreloader(QObject *parent)
    : QObject(parent)
{
    m_pool.setMaxThreadCount(1);
    m_pool.setExpiryTimeout(-1);
}

FramePreloader::~FramePreloader()
{
    stop();
}

void FramePreloader::stop()
{
    cancel();
    m_pool.waitForDone();
}

int FramePreloader::start(const QStringList &ids)
{
    int ticket = m_ticket.load() + 1;
    if (ticket <= 0)
        ticket = 1;
    m_ticket.store(ticket);
    QPointer<FramePreloader> self(this);
    m_pool.start([this, self, ticket, ids]() {
        // One reader for the run: the files' bytes go into the same storage.
        FreeImageConverter reader;
        for (const QString &id : ids) {
            if (m_ticket.load() != ticket)
                return;
            const QSize size = getFrameCache()->preloadImage(id, &reader);
            QMetaObject::invokeMethod(this, [self, ticket, id, size]() {
                if (self && self->m_ticket.load() == ticket)
                    emit self->loaded(ticket, id, size);
            }, Qt::QueuedConnection);
        }
    });
    return ticket;
}

void FramePreloader::cancel()
{
    m_ticket.fetch_add(1);
}

} // namespace V1
} // namespace Tilewright
