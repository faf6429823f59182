#pragma once

// Scope of one update check: loads the application framework and keeps an
// autorelease pool for the check's lifetime.
class CocoaInitializer
{
public:
    CocoaInitializer();
    ~CocoaInitializer();
    CocoaInitializer(const CocoaInitializer &) = delete;
    CocoaInitializer &operator=(const CocoaInitializer &) = delete;

private:
    class Private;
    Private *d;
};
