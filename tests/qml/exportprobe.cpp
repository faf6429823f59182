#include "exportprobe.h"

#include <QCoreApplication>
#include <QQmlEngine>

// Offered to the QML tests as the singleton ExportProbe of the module
// "TilewrightTest" 1.0.
static void registerExportProbe()
{
    qmlRegisterSingletonType<ExportProbe>("TilewrightTest", 1, 0, "ExportProbe",
                                          [](QQmlEngine *, QJSEngine *) -> QObject * {
                                              return new ExportProbe;
                                          });
}
Q_COREAPP_STARTUP_FUNCTION(registerExportProbe)
