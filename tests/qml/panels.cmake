# Export dialogs, properties sidebar, playback preview and slice dialog.
# The harness also gets a real exporter for the tests that write files.
target_sources(tst_qmlharness PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/exportprobe.cpp
    ${CMAKE_CURRENT_LIST_DIR}/exportprobe.h)

tw_add_qml_test(NAME tst_qml_panels_exportdialogs INPUT tst_panels_exportdialogs.qml)
tw_add_qml_test(NAME tst_qml_panels_realexport INPUT tst_panels_realexport.qml TIMEOUT 240)
tw_add_qml_test(NAME tst_qml_panels_slice INPUT tst_panels_slice.qml)
tw_add_qml_test(NAME tst_qml_panels_sidebar INPUT tst_panels_sidebar.qml)
tw_add_qml_test(NAME tst_qml_panels_preview INPUT tst_panels_preview.qml)
tw_add_qml_test(NAME tst_qml_panels_slicegrid INPUT tst_panels_slicegrid.qml)
