tw_add_test(NAME tst_tw SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_tw.cpp TIMEOUT 60)
tw_add_test(NAME tst_twcoreapp SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_twcoreapp.cpp TIMEOUT 60)
tw_add_test(NAME tst_twformats SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_twformats.cpp TIMEOUT 60)
