#pragma once

#include "controller/errorcapture.h"

#include <QThreadPool>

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
// All state shared between the threads is guarded by a standard mutex.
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
    static void run(int count, Work &&work, Consume &&consume, Discard &&discard);

    template <class Work, class Consume>
    static void run(int count, Work &&work, Consume &&consume)
    {
        run(count, std::forward<Work>(work), std::forward<Consume>(consume), [](int, auto &&) {});
    }
};

template <class Work, class Consume, class Discard>
void FrameJobs::run(int count, Work &&work, Consume &&consume, Discard &&discard)
{
    using Result = std::decay_t<std::invoke_result_t<Work &, int>>;
    if (count <= 0)
        return;
    const int threads = concurrency();
    if (threads <= 1 || count == 1) {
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
    struct State
    {
        std::mutex mutex;
        std::condition_variable resultReady;
        std::condition_variable spaceOrStop;
        std::vector<std::optional<Outcome>> outcomes;
        int claimed = 0;   // next index to hand out
        int limit = 0;     // no index at or above it is handed out yet
        int helpers = 0;   // helpers still inside their loop
        bool stopped = false;
    };
    const auto state = std::make_shared<State>();
    state->outcomes.resize(std::size_t(count));
    const int window = 2 * threads;
    state->limit = std::min(count, window);

    // Runs job i (the caller holds no lock) and files its outcome.
    const auto runJob = [&work, &state](int i) {
        ErrorCapture capture;
        Result result = work(i);
        QList<QVariantMap> records = capture.take();
        std::lock_guard<std::mutex> lock(state->mutex);
        state->outcomes[std::size_t(i)].emplace(Outcome{std::move(result), std::move(records)});
        state->resultReady.notify_all();
    };
    // Next index to work on, or -1 when there is none now.
    const auto claim = [count](State &s) -> int {
        if (s.stopped || s.claimed >= std::min(count, s.limit))
            return -1;
        return s.claimed++;
    };

    // Helpers start only on threads the pool has free now: one queued behind
    // other work would only be waited for at the end. The calling thread
    // works too, so the loop ends even when no helper starts.
    const int helpers = std::min(threads - 1, count - 1);
    for (int h = 0; h < helpers; ++h) {
        {
            std::lock_guard<std::mutex> lock(state->mutex);
            ++state->helpers;
        }
        // A helper uses state, which it shares, and runJob and claim, which
        // live until every helper has left its loop (waited for below).
        const bool started = QThreadPool::globalInstance()->tryStart([state, &runJob, &claim, count] {
            std::unique_lock<std::mutex> lock(state->mutex);
            for (;;) {
                const int i = claim(*state);
                if (i >= 0) {
                    lock.unlock();
                    runJob(i);
                    lock.lock();
                    continue;
                }
                if (state->stopped || state->claimed >= count)
                    break;
                state->spaceOrStop.wait(lock);
            }
            --state->helpers;
            state->resultReady.notify_all();
        });
        if (!started) {
            std::lock_guard<std::mutex> lock(state->mutex);
            --state->helpers;
            break;
        }
    }

    int consumed = 0;
    for (; consumed < count; ++consumed) {
        std::unique_lock<std::mutex> lock(state->mutex);
        while (!state->outcomes[std::size_t(consumed)]) {
            // Work instead of waiting while there is work to claim.
            const int i = claim(*state);
            if (i >= 0) {
                lock.unlock();
                runJob(i);
                lock.lock();
            } else {
                state->resultReady.wait(lock);
            }
        }
        Outcome outcome = std::move(*state->outcomes[std::size_t(consumed)]);
        state->outcomes[std::size_t(consumed)].reset();
        state->limit = std::min(count, consumed + 1 + window);
        state->spaceOrStop.notify_all();
        lock.unlock();

        ErrorCapture::report(outcome.records);
        if (!consume(consumed, std::move(outcome.result))) {
            ++consumed;
            break;
        }
    }

    std::unique_lock<std::mutex> lock(state->mutex);
    state->stopped = true;
    state->spaceOrStop.notify_all();
    state->resultReady.wait(lock, [&state] { return state->helpers == 0; });
    // Jobs that ran past a stop: their results are handed back in order.
    std::vector<std::pair<int, Result>> leftovers;
    for (int i = consumed; i < count; ++i) {
        if (state->outcomes[std::size_t(i)])
            leftovers.emplace_back(i, std::move(state->outcomes[std::size_t(i)]->result));
    }
    lock.unlock();
    for (auto &[i, result] : leftovers)
        discard(i, std::move(result));
}

} // namespace Tilewright
