tw_add_test(NAME tst_converters SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_converters.cpp)
tw_add_test(NAME tst_supported SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_supported.cpp)
tw_add_test(NAME tst_freeimageconverter SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_freeimageconverter.cpp)
tw_add_test_case(NAME tst_freeimageconverter_notemp TARGET tst_freeimageconverter
                 ENV TMPDIR=/nonexistent/x ARGS noTemporaryStorage)
# The standard PNG test images keep their stored values.
find_package(PNG REQUIRED)
tw_add_test(NAME tst_pngsuite SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_pngsuite.cpp TIMEOUT 120
            LIBS PNG::PNG)
# Damaged, hand-made and non-file sources are refused before the decode.
tw_add_test(NAME tst_imageheadercheck SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_imageheadercheck.cpp
            TIMEOUT 120)
# The whole-file reader the converter decodes from.
tw_add_test(NAME tst_filereader SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_filereader.cpp TIMEOUT 60)
# The same reader without any temporary storage: buffers cannot be mapped.
tw_add_test_case(NAME tst_filereader_nostorage TARGET tst_filereader
                 ENV TMPDIR=/nonexistent/tmp ARGS withoutStorage TIMEOUT 60)
