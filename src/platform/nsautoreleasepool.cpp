/*
 * Keeps two process-wide atomic counters, readable from any thread: pools constructed and not yet
 * destroyed, and calls to NSApplicationLoad.
 */
#include "platform/nsautoreleasepool.h"

#include <atomic>

namespace {
std::atomic<int> poolDepth{0};
std::atomic<int> loadCount{0};
} // namespace

NSAutoreleasePool::NSAutoreleasePool()
{
    ++poolDepth;
}

NSAutoreleasePool::~NSAutoreleasePool()
{
    --poolDepth;
}

int NSAutoreleasePool::depth()
{
    return poolDepth.load();
}

bool NSApplicationLoad()
{
    ++loadCount;
    return true;
}

int NSApplicationLoadCount()
{
    return loadCount.load();
}
