# The frame grid, its message dialogs and the import pacing.
tw_add_qml_test(NAME tst_qml_dialogs INPUT tst_dialogs_messages.qml)
tw_add_qml_test(NAME tst_qml_import_estimate INPUT tst_import_estimate.qml)

# Drops sent to the real window, and a GIF imported end to end with the real
# controller and ffmpeg.
# It iconifies the window itself through xcb, as the test display has no
# window manager.
tw_add_test(NAME tst_gridimport SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_gridimport.cpp TIMEOUT 400
            LIBS xcb)
tw_add_qml_test(NAME tst_qml_grid_view INPUT tst_grid_view.qml TIMEOUT 240)
tw_add_qml_test(NAME tst_qml_import_pacing INPUT tst_import_pacing.qml TIMEOUT 180)
# Undo and redo of an import in the real window: sizes, loads, exports.
tw_add_qml_test(NAME tst_qml_import_redo INPUT tst_import_redo.qml TIMEOUT 180)
