tw_add_test(NAME tst_tw SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_tw.cpp TIMEOUT 60)
tw_add_test(NAME tst_twcoreapp SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_twcoreapp.cpp TIMEOUT 60)
tw_add_test(NAME tst_twformats SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_twformats.cpp TIMEOUT 60)
# The controller first used from a pool thread, in a process of its own.
tw_add_test(NAME tst_twthread SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_twthread.cpp TIMEOUT 60)
tw_add_test(NAME tst_framepreloader SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_framepreloader.cpp TIMEOUT 60)
