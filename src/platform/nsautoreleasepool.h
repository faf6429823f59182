#pragma once

// Stand-ins for the two Cocoa calls that CocoaInitializer makes. Nothing
// here needs Cocoa's services: loading is a no-op that reports success, and
// a pool only keeps count of how deeply scopes are nested.
class NSAutoreleasePool
{
public:
    NSAutoreleasePool();
    ~NSAutoreleasePool();
    NSAutoreleasePool(const NSAutoreleasePool &) = delete;
    NSAutoreleasePool &operator=(const NSAutoreleasePool &) = delete;

    // Pools alive right now, over all threads.
    static int depth();
};

// Always true.
bool NSApplicationLoad();
// Times NSApplicationLoad was called.
int NSApplicationLoadCount();
