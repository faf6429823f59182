/*
 * Defines the update-check interface's virtual destructor out of line.
 */
#include "app/autoupdater.h"

AutoUpdater::~AutoUpdater() = default;
