tw_add_test(NAME tst_quickfuture SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_quickfuture.cpp QUICK
            ARGS -input ${CMAKE_CURRENT_LIST_DIR}/tst_quickfuture.qml)
