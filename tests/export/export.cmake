# Exporter: still-image file and sheet export; its whole-file reads forward
# to the reader of tests/formats.
tw_add_test(NAME tst_imageutilbuffer
            SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_imageutilbuffer.cpp
            TIMEOUT 60)
# The same reader without any temporary storage: buffers cannot be mapped.
tw_add_test_case(NAME tst_imageutilbuffer_nostorage TARGET tst_imageutilbuffer
                 ENV TMPDIR=/nonexistent/tmp ARGS withoutStorage TIMEOUT 60)
# Export requests; a stray modal dialog would hang, so keep a short timeout.
tw_add_test(NAME tst_imageutil
            SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_imageutil.cpp
            TIMEOUT 120)
# The same exports without any temporary storage: one record says so.
tw_add_test_case(NAME tst_imageutil_nostorage TARGET tst_imageutil
                 ENV TMPDIR=/nonexistent/tmp ARGS noTemporaryStorage TIMEOUT 60)
