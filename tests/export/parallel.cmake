# Frame-file and sheet exports on the thread pool against the one-thread loop.
tw_add_test(NAME tst_exportparallel SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_exportparallel.cpp
            TIMEOUT 180)
