# The ffmpeg tool and frame import through ffmpeg.
tw_add_test(NAME tst_ffmpegtool SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_ffmpegtool.cpp
            ${CMAKE_CURRENT_LIST_DIR}/fakeffmpeg.h TIMEOUT 60)
tw_add_test(NAME tst_import SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_import.cpp
            ${CMAKE_CURRENT_LIST_DIR}/fakeffmpeg.h TIMEOUT 120)
tw_add_test_case(NAME tst_import_notmpdir TARGET tst_import
                 ENV TMPDIR=/nonexistent/tmp ARGS missingTempDirectory TIMEOUT 60)
