# The main window: actions and their enabled states, keys, menus, toolbar,
# root-signal handlers, Clear's confirmation; settings and preferences.
tw_add_qml_test(NAME tst_qml_window INPUT tst_window_main.qml TIMEOUT 120)
tw_add_qml_test(NAME tst_qml_window_keys INPUT tst_window_keys.qml TIMEOUT 120)
tw_add_qml_test(NAME tst_qml_window_settings INPUT tst_window_settings.qml TIMEOUT 120)
# Keys go to the focused window: other test windows on the same display must
# not take the focus meanwhile.
set_tests_properties(tst_qml_window_keys PROPERTIES RUN_SERIAL TRUE)
# Every dialog and the sidebar at the default window size, in both themes.
tw_add_qml_test(NAME tst_qml_window_fit INPUT tst_window_fit.qml TIMEOUT 360)
set_tests_properties(tst_qml_window_fit PROPERTIES RUN_SERIAL TRUE)
