# Application start-up, wiring, shutdown and the update check.
tw_add_test(NAME tst_startup SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_startup.cpp TIMEOUT 120)
tw_add_test_case(NAME tst_startup_noffmpeg TARGET tst_startup TIMEOUT 120
                 ENV TW_TEST_HIDE_FFMPEG=1)

# One process per failure case; a start-up that enters its event loop hangs
# until the timeout.
tw_add_test(NAME tst_startupfailures SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_startupfailures.cpp
            TIMEOUT 60 ARGS "rootFailsToLoad:syntax error")
tw_add_test_case(NAME tst_startupfailures_notwindow TARGET tst_startupfailures TIMEOUT 60
                 ARGS "rootFailsToLoad:not a window")
tw_add_test_case(NAME tst_startupfailures_missingfile TARGET tst_startupfailures TIMEOUT 60
                 ARGS "rootFailsToLoad:missing file")
tw_add_test_case(NAME tst_startupfailures_nosettings TARGET tst_startupfailures TIMEOUT 60
                 ARGS noMainSettings)

tw_add_test(NAME tst_ffmpegdetection SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_ffmpegdetection.cpp)

tw_add_test(NAME tst_updatecheck SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_updatecheck.cpp)

# The real program ends quietly when its window is closed or on Qt.quit();
# one process per case.
tw_add_test(NAME tst_shutdown SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_shutdown.cpp
            TIMEOUT 60 ARGS "endsQuietly:close")
tw_add_test_case(NAME tst_shutdown_quit TARGET tst_shutdown TIMEOUT 60 ARGS "endsQuietly:quit")
tw_add_test_case(NAME tst_shutdown_threaded TARGET tst_shutdown TIMEOUT 60
                 ENV QSG_RENDER_LOOP=threaded ARGS "endsQuietly:close")

# The real program quits cleanly on SIGTERM, SIGINT and SIGHUP in the middle
# of an import or a movie export; its ffmpeg dies with it even on SIGKILL, and
# the next start removes the temporary folders a SIGKILLed run left.
tw_add_test(NAME tst_signals SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_signals.cpp TIMEOUT 420
            ENV TW_BENCH=$<TARGET_FILE:twbench>)
