# Movie and GIF export through ffmpeg.
tw_add_test(NAME tst_movie SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_movie.cpp
            ${CMAKE_CURRENT_LIST_DIR}/../controller/fakeffmpeg.h TIMEOUT 120)
tw_add_test_case(NAME tst_movie_notmpdir TARGET tst_movie
                 ENV TMPDIR=/nonexistent/tmp ARGS missingTempDirectory TIMEOUT 60)
