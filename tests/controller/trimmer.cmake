tw_add_test(NAME tst_trimmer SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_trimmer.cpp TIMEOUT 400)
# The same missing frame in a process whose shared converter has opened nothing.
tw_add_test_case(NAME tst_trimmer_firstopen TARGET tst_trimmer ARGS missingAsFirstOpen)
tw_add_test(NAME tst_trimmerreference SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_trimmerreference.cpp)
tw_add_test(NAME tst_qmlutil SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_qmlutil.cpp)
