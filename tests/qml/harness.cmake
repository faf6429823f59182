# The QML test harness itself: set-up, context properties, selectors and the
# recording TW.
tw_add_qml_test(NAME tst_qml_harness INPUT tst_harness_setup.qml)
