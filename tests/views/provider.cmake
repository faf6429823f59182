tw_add_test(NAME tst_imageprovider SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_imageprovider.cpp)

# Under -DTW_SANITIZE=thread: Qt 5's QMutex is futex-based and invisible to
# ThreadSanitizer, so reports inside libQt5Core are suppressed.
set(TW_PROVIDER_HAMMER_ENV)
if("thread" IN_LIST TW_SANITIZE)
    set(TW_PROVIDER_TSAN_SUPP ${CMAKE_CURRENT_BINARY_DIR}/provider-tsan.supp)
    file(WRITE ${TW_PROVIDER_TSAN_SUPP} "race:libQt5Core.so\nmutex:libQt5Core.so\ndeadlock:libQt5Core.so\n")
    set(TW_PROVIDER_HAMMER_ENV ENV "TSAN_OPTIONS=suppressions=${TW_PROVIDER_TSAN_SUPP} halt_on_error=1")
endif()
tw_add_test(NAME tst_imageproviderhammer SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_imageproviderhammer.cpp
            ${TW_PROVIDER_HAMMER_ENV})
