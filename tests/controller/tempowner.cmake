# The owners of temporary folders and partial files, and their sweeps.
tw_add_test(NAME tst_tempowner SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_tempowner.cpp TIMEOUT 60)
