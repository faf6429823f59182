#pragma once

#include <QString>

// Keys shared by the core and the user interface: export request keys,
// format map keys and settings names. The start-up publishes them as QML
// context properties under the same names, except lastFilePathKey,
// lastImportFilePathKey and the request keys at the end.
//
// These are inline variables with dynamic initialisation: no other static
// initialiser may read them, since the order across translation units is
// unspecified.
namespace Tilewright {

inline const QString startFrameKey = QStringLiteral("startFrame");
inline const QString endFrameKey = QStringLiteral("endFrame");
inline const QString saveFolderPathKey = QStringLiteral("saveFolderPath");
inline const QString frameNameKey = QStringLiteral("frameName");
inline const QString frameRectKey = QStringLiteral("frameRect");
inline const QString fileExtKey = QStringLiteral("fileExt");
inline const QString fileExtMovieKey = QStringLiteral("fileExtMovie");
inline const QString saveFileDialogFormats = QStringLiteral("saveFileFormtsString");
inline const QString saveFileDialogFormatsExt = QStringLiteral("saveFileFormtsStringExt");
inline const QString saveFileDialogFormatsAllSupported = QStringLiteral("saveFileDialogFormatsAllSupported");
inline const QString importFileDialogFormats = QStringLiteral("importFileFormtsString");
inline const QString importFileDialogFormatsExt = QStringLiteral("importFileFormtsStringExt");
inline const QString importFileDialogFormatsAllSupported = QStringLiteral("importFileDialogFormatsAllSupported");
inline const QString movieFileNameKey = QStringLiteral("movieFileNameKey");
inline const QString movieFPSKey = QStringLiteral("movieFPSKey");
inline const QString movieSavePathKey = QStringLiteral("movieSavePathKey");
inline const QString themeSettingsKey = QStringLiteral("theme");
inline const QString bitDepthKey = QStringLiteral("bitdepth");
inline const QString sheetPaddingKey = QStringLiteral("sheetPadding");
inline const QString settingsKey = QStringLiteral("BaseApplication");
inline const QString lastFilePathKey = QStringLiteral("lastFilePath");
inline const QString lastImportFilePathKey = QStringLiteral("lastImportFilePath");
inline const QString defaultStyle = QStringLiteral("Material Dark");

// Request keys the user interface writes as plain texts (not published).
inline const QString modelKey = QStringLiteral("Model");
inline const QString cellSizeKey = QStringLiteral("cellSize");
inline const QString canvasSizeKey = QStringLiteral("canvasSize");
inline const QString columnsKey = QStringLiteral("columns");
inline const QString exportFileNameKey = QStringLiteral("exportFileName");
// Keys of one frame entry of the request's model.
inline const QString frameSourceKey = QStringLiteral("source");
inline const QString frameClippingRectKey = QStringLiteral("imageSheetClippingRect");
inline const QString frameTrimRectKey = QStringLiteral("imageTrimRect");

} // namespace Tilewright
