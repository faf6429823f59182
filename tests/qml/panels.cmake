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
tw_add_qml_test(NAME tst_qml_panels_window INPUT tst_panels_window.qml)
# Keys and focus need the test's window to stay active: no other test window
# on the display meanwhile.
set_tests_properties(tst_qml_panels_sidebar tst_qml_panels_window PROPERTIES RUN_SERIAL TRUE)
