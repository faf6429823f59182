tw_add_test(NAME tst_buffer SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_buffer.cpp)
# The same executable with the temporary folder missing: storage requests fail.
tw_add_test_case(NAME tst_buffer_notmp TARGET tst_buffer ENV TMPDIR=/nonexistent/tmp
                 ARGS storageFailure imageWithoutStorage)
tw_add_test(NAME tst_image SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_image.cpp)
tw_add_test(NAME tst_imagebitmap SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_imagebitmap.cpp)
tw_add_test(NAME tst_imagewalk SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_imagewalk.cpp)
