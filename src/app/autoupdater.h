#pragma once

// A source of update checks. Both checks start and return at once; what a
// check shows or logs afterwards is the implementation's.
class AutoUpdater
{
public:
    virtual ~AutoUpdater();
    virtual void checkForUpdates() = 0;
    virtual void checkForUpdatesInBackground() = 0;
};
