# The journeys: the whole program driven as a user drives it, in the real
# window. One executable, one ctest entry (one process) per journey, each on
# an X server of its own (owndisplay.sh) so that its keys reach its window.
# Run them alone with: ctest -R ^tst_journey
add_executable(tst_journeys
    ${CMAKE_CURRENT_LIST_DIR}/tst_journeys.cpp
    ${CMAKE_CURRENT_LIST_DIR}/journeyapp.cpp
    ${CMAKE_CURRENT_LIST_DIR}/journeyapp.h
    ${CMAKE_CURRENT_LIST_DIR}/journeyinputs.cpp
    ${CMAKE_CURRENT_LIST_DIR}/journeyinputs.h)
target_link_libraries(tst_journeys PRIVATE twcore Qt5::Test)
tw_test_target(tst_journeys)

set(TW_JOURNEYS
    1_movie_to_sheet movieToSheet
    2_sheet_to_gif sheetToGif
    3_edit_undo_export editUndoExport
    4_preferences_survive preferencesSurvive
    5_bad_input_is_told badInputIsTold
    6_clear_asks_first clearAsksFirst
    7_every_shortcut_once everyShortcutOnce)
list(LENGTH TW_JOURNEYS TW_JOURNEY_ITEMS)
math(EXPR TW_JOURNEY_LAST "${TW_JOURNEY_ITEMS} - 1")
foreach(i RANGE 0 ${TW_JOURNEY_LAST} 2)
    math(EXPR j "${i} + 1")
    list(GET TW_JOURNEYS ${i} TW_JOURNEY_NAME)
    list(GET TW_JOURNEYS ${j} TW_JOURNEY_FUNCTION)
    add_test(NAME tst_journey_${TW_JOURNEY_NAME}
             COMMAND ${TW_ISOLATE} LANG=C.UTF-8 LC_ALL=C.UTF-8 --
                     ${CMAKE_CURRENT_LIST_DIR}/owndisplay.sh
                     $<TARGET_FILE:tst_journeys> ${TW_JOURNEY_FUNCTION})
    set_tests_properties(tst_journey_${TW_JOURNEY_NAME} PROPERTIES TIMEOUT 240)
endforeach()
