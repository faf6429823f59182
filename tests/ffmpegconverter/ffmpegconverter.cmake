tw_add_test(NAME tst_ffmpegconverter SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_ffmpegconverter.cpp)
