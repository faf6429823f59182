# Buffer storage: unnamed temporary files and the count of failed requests.
tw_add_test(NAME tst_bufferstorage SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_bufferstorage.cpp)
