#pragma once

#include "common/errorcapture.h"

#include <QThreadPool>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace Tilewright {

// Runs a loop of independent frame jobs on Qt's global thread pool and hands
// their results back in frame order on the calling thread.
//
// run(count, work, consume[, discard]) calls work(i) for every i in
// [0, count), on pool threads and on the calling thread, which works too
// while it waits for the next result. Each result goes to consume(i, result)
// on the calling thread in the order of i; the error records that work(i)
// raised are reported just before it, so records keep the frames' order.
// consume returns false to stop: no job starts after that, the jobs already
// running end and their results go to discard(i, result) on the calling
// thread (their records are dropped). At most window() results are waiting
// or being made at any time, so memory stays bounded whatever count is.
//
// With a pool of one thread or less every job runs on the calling thread,
// one after the other: the serial loop.
//
// All state shared between the threads is guarded by standard mutexes.
class FrameJobs
{
public:
    // How many jobs may run at once: the global pool's thread count.
    static int concurrency()
    {
        return QThreadPool::globalInstance()->maxThreadCount();
    }
    // Results alive at once: two per thread.
    static int window() { return 2 * std::max(concurrency(), 1); }

    template <class Work, class Consume, class Discard>
    static void run(int count, Work &&work, Consume &&consume, Discard &&discard)
    {
        runWithin(count, window(), std::forward<Work>(work), std::forward<Consume>(consume),
                  std::forward<Discard>(discard));
    }

    template <class Work, class Consume>
    static void run(int count, Work &&work, Consume &&consume)
    {
        run(count, std::forward<Work>(work), std::forward<Consume>(consume), [](int, auto &&) {});
    }

    // run with at most alive results waiting or being made at once (at
    // least 1, at most window()): for jobs whose results are large, so that
    // fewer of them are held at the same time.
    template <class Work, class Consume, class Discard>
    static void runWithin(int count, int alive, Work &&work, Consume &&consume, Discard &&discard);

    template <class Work, class Consume>
    static void runWithin(int count, int alive, Work &&work, Consume &&consume)
    {
        runWithin(count, alive, std::forward<Work>(work), std::forward<Consume>(consume),
                  [](int, auto &&) {});
    }

    // A loop that pool threads can help with.
    class Helped
    {
    public:
        virtual ~Helped() = default;
        // A helper has taken this loop's request (called with the board's
        // lock held, so that withdraw() and it never miss each other).
        virtual void enter() = 0;
        // The helper's work, until the loop has nothing left for it.
        virtual void help() = 0;
    };

private:
    // Pool threads find their loop on a board of requests, guarded by a
    // standard mutex, rather than in the runnable they are started with:
    // the hand-over is then one that the thread checker sees.
    //
    // Posts a request for a helper and starts a pool thread to take one;
    // false, and the request withdrawn, when the pool has no thread free.
    static bool startHelper(const std::shared_ptr<Helped> &loop);
    // Withdraws every request of loop that no helper has taken yet.
    static void withdraw(const Helped *loop);
};

template <class Work, class Consume, class Discard>
void FrameJobs::runWithin(int count, int alive, Work &&work, Consume &&consume, Discard &&discard)
{
    using Result = std::decay_t<std::invoke_result_t<Work &, int>>;
    if (count <= 0)
        return;
    const int threads = concurrency();
    const int window = std::clamp(alive, 1, FrameJobs::window());
    if (threads <= 1 || count == 1 || window == 1) {
        for (int i = 0; i < count; ++i) {
            if (!consume(i, work(i)))
                return;
        }
        return;
    }

    struct Outcome
    {
        Result result;
        QList<QVariantMap> records;
    };
    struct Loop : Helped
    {
        Loop(Work &work, int count, int window)
            : work(work), count(count), window(window), outcomes(std::size_t(count)),
              limit(std::min(count, window))
        {
        }
        // Next index to work on, or -1 when there is none now (lock held).
        int claim()
        {
            if (stopped || claimed >= std::min(count, limit))
                return -1;
            return claimed++;
        }
        // Runs job i (no lock held) and files its outcome.
        void runJob(int i)
        {
            ErrorCapture capture;
            Result result = work(i);
            QList<QVariantMap> records = capture.take();
            std::lock_guard<std::mutex> lock(mutex);
            outcomes[std::size_t(i)].emplace(Outcome{std::move(result), std::move(records)});
            resultReady.notify_all();
        }
        void enter() override
        {
            std::lock_guard<std::mutex> lock(mutex);
            ++helpers;
        }
        void help() override
        {
            std::unique_lock<std::mutex> lock(mutex);
            for (;;) {
                const int i = claim();
                if (i >= 0) {
                    lock.unlock();
                    runJob(i);
                    lock.lock();
                    continue;
                }
                if (stopped || claimed >= count)
                    break;
                spaceOrStop.wait(lock);
            }
            --helpers;
            resultReady.notify_all();
        }

        Work &work;
        const int count;
        const int window;
        std::mutex mutex;
        std::condition_variable resultReady;
        std::condition_variable spaceOrStop;
        std::vector<std::optional<Outcome>> outcomes;
        int claimed = 0; // next index to hand out
        int limit = 0;   // no index at or above it is handed out yet
        int helpers = 0; // helpers inside help()
        bool stopped = false;
    };
    const auto loop = std::make_shared<Loop>(work, count, window);

    // Helpers start only on threads the pool has free now: one queued behind
    // other work would only be waited for at the end. The calling thread
    // works too, so the loop ends even when no helper starts; no more of
    // them start than the window lets work at once.
    const int helpers = std::min({threads - 1, count - 1, window - 1});
    for (int h = 0; h < helpers; ++h) {
        if (!startHelper(loop))
            break;
    }

    int consumed = 0;
    for (; consumed < count; ++consumed) {
        std::unique_lock<std::mutex> lock(loop->mutex);
        while (!loop->outcomes[std::size_t(consumed)]) {
            // Work instead of waiting while there is work to claim.
            const int i = loop->claim();
            if (i >= 0) {
                lock.unlock();
                loop->runJob(i);
                lock.lock();
            } else {
                loop->resultReady.wait(lock);
            }
        }
        Outcome outcome = std::move(*loop->outcomes[std::size_t(consumed)]);
        loop->outcomes[std::size_t(consumed)].reset();
        loop->limit = std::min(count, consumed + 1 + window);
        loop->spaceOrStop.notify_all();
        lock.unlock();

        ErrorCapture::report(outcome.records);
        if (!consume(consumed, std::move(outcome.result))) {
            ++consumed;
            break;
        }
    }

    // No helper may enter after this; those inside leave once stopped.
    withdraw(loop.get());
    std::unique_lock<std::mutex> lock(loop->mutex);
    loop->stopped = true;
    loop->spaceOrStop.notify_all();
    loop->resultReady.wait(lock, [&loop] { return loop->helpers == 0; });
    // Jobs that ran past a stop: their results are handed back in order.
    std::vector<std::pair<int, Result>> leftovers;
    for (int i = consumed; i < count; ++i) {
        if (loop->outcomes[std::size_t(i)])
            leftovers.emplace_back(i, std::move(loop->outcomes[std::size_t(i)]->result));
    }
    lock.unlock();
    for (auto &[i, result] : leftovers)
        discard(i, std::move(result));
}

} // namespace Tilewright
