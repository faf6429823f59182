# Scene-graph items. The pixel tests draw through OpenGL (run under xvfb),
# once with each render loop: the basic loop syncs on the GUI thread, the
# threaded one on a render thread of its own.
tw_add_test(NAME tst_checkerfill SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_checkerfill.cpp
            ENV QSG_RENDER_LOOP=basic)
tw_add_test_case(NAME tst_checkerfill_threaded TARGET tst_checkerfill
                 ENV QSG_RENDER_LOOP=threaded)
tw_add_test(NAME tst_checkerfillpixels SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_checkerfillpixels.cpp
            ENV QSG_RENDER_LOOP=basic)
tw_add_test_case(NAME tst_checkerfillpixels_threaded TARGET tst_checkerfillpixels
                 ENV QSG_RENDER_LOOP=threaded)

tw_add_test(NAME tst_tile SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_tile.cpp)
tw_add_test(NAME tst_tilepixels SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_tilepixels.cpp
            ENV QSG_RENDER_LOOP=basic)
tw_add_test_case(NAME tst_tilepixels_threaded TARGET tst_tilepixels
                 ENV QSG_RENDER_LOOP=threaded)
