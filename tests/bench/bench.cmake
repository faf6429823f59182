# The benchmark driver's own listing agrees with what the README gives.
tw_add_test(NAME tst_benchusage SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_benchusage.cpp
            ENV TW_BENCH=$<TARGET_FILE:twbench>)
# The driver on damaged files, missing folders and numbers out of range.
tw_add_test(NAME tst_benchinput SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_benchinput.cpp TIMEOUT 300
            ENV TW_BENCH=$<TARGET_FILE:twbench>)
