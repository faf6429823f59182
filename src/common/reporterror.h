#pragma once

#include <QString>
#include <QVariantMap>

namespace Tilewright {

// Where error records go when no ErrorCapture takes them. The controller
// plugs its emitError in here before main runs (controller/tw.cpp), so that
// the converters, the image provider and the frame-job loop report without
// knowing it.
using ErrorSink = void (*)(const QVariantMap &record);

// Replaces the sink and returns the one before; null puts none. Without a
// sink records are only logged.
ErrorSink setErrorSink(ErrorSink sink);

// Hands record to the sink. Safe on any thread.
void deliverError(const QVariantMap &record);

// Builds the error record {"title", "description"}: this thread's innermost
// ErrorCapture takes it, else it goes to the sink. Safe on any thread.
void reportError(const QString &title, const QString &description);

} // namespace Tilewright
