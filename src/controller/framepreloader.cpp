/*
 * Each start's ids become one job on a private pool, and a shared generation counter decides
 * whether a job goes on and whether its sizes are emitted; the emits are queued to the preloader's
 * thread and guarded by a QPointer.
 */
#include "controller/framepreloader.h"

#include "formats/framecache.h"
#include "formats/freeimageconverter.h"

#include <QMetaObject>
#include <QPointer>

#include <limits>

namespace Tilewright {
namespace V1 {

FramePreloader::FramePreloader(QObject *parent, Runs runs)
    : QObject(parent)
    , m_runs(runs)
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

int FramePreloader::nextTicket()
{
    static std::atomic<int> last{0};
    int current = last.load();
    int next = 0;
    do {
        // Restarts at 1 after INT_MAX or from a non-positive value, so 0 is never handed out.
        next = current <= 0 || current == std::numeric_limits<int>::max() ? 1 : current + 1;
    } while (!last.compare_exchange_weak(current, next));
    return next;
}

int FramePreloader::start(const QStringList &ids)
{
    const int ticket = nextTicket();
    if (m_runs == Runs::EndPrevious)
        m_generation.fetch_add(1);
    const int generation = m_generation.load();
    QPointer<FramePreloader> self(this);
    m_pool.start([this, self, ticket, generation, ids]() {
        // One reader for the run: the files' bytes go into the same storage.
        FreeImageConverter reader;
        for (const QString &id : ids) {
            // Checked before each image, so a cancel takes effect once the current load is done.
            if (m_generation.load() != generation)
                return;
            const QSize size = getFrameCache()->preloadImage(id, &reader);
            QMetaObject::invokeMethod(this, [self, ticket, generation, id, size]() {
                // Checked again on the receiving thread: a cancel that came after the emit was
                // queued, or a destroyed preloader, drops the result.
                if (self && self->m_generation.load() == generation)
                    emit self->loaded(ticket, id, size);
            }, Qt::QueuedConnection);
        }
    });
    return ticket;
}

void FramePreloader::cancel()
{
    m_generation.fetch_add(1);
}

} // namespace V1
} // namespace Tilewright
