# The error path below the controller: captures, the sink, the log without one.
tw_add_test(NAME tst_reporterror SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_reporterror.cpp TIMEOUT 60)
