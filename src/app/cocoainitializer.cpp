/*
 * Loads the application framework, then holds an autorelease pool in private state until
 * destruction.
 */
#include "app/cocoainitializer.h"

#include "platform/nsautoreleasepool.h"

class CocoaInitializer::Private
{
public:
    NSAutoreleasePool *autoReleasePool = nullptr;
};

CocoaInitializer::CocoaInitializer()
{
    d = new CocoaInitializer::Private;
    NSApplicationLoad();
    d->autoReleasePool = new NSAutoreleasePool;
}

CocoaInitializer::~CocoaInitializer()
{
    // Released before d, which holds its pointer.
    delete d->autoReleasePool;
    delete d;
}
