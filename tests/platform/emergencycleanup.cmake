# The list of what a signal's emergency clean-up removes and kills.
tw_add_test(NAME tst_emergencycleanup SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_emergencycleanup.cpp)
