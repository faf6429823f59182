# The ordered frame-job loop and the per-thread error capture.
tw_add_test(NAME tst_framejobs SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_framejobs.cpp TIMEOUT 120)
