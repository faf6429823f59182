# The export request as the exports read it.
tw_add_test(NAME tst_exportrequest
            SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_exportrequest.cpp
            TIMEOUT 60)
