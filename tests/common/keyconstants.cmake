tw_add_test(NAME tst_keyconstants SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_keyconstants.cpp)
