# Build settings of the application shell. Each becomes a compile definition
# of the core library through TW_CORE_DEFINITIONS.

# Appcast checked by "Check For Updates" and at start. Empty: no check.
set(TW_UPDATE_FEED_URL "" CACHE STRING
    "Update feed (appcast) address; https:// or file:// only, empty for none")
if(NOT TW_UPDATE_FEED_URL STREQUAL "")
    string(TOLOWER "${TW_UPDATE_FEED_URL}" _tw_feed_lower)
    if(NOT _tw_feed_lower MATCHES "^(https://[^/?#]+|file:)")
        message(FATAL_ERROR
            "TW_UPDATE_FEED_URL must be an https:// or file:// address, got '${TW_UPDATE_FEED_URL}'")
    endif()
    if(TW_UPDATE_FEED_URL MATCHES "[\"\\\\]|[\r\n]")
        message(FATAL_ERROR "TW_UPDATE_FEED_URL must not contain quotes, backslashes or line breaks")
    endif()
endif()

# Addresses the user interface opens in the system's browser: the online
# help (Help menu, toolbar, error window) and the licence texts linked from
# the About box. https:// or file:// only; the help defaults to this
# program's own README, so Help shows something real in every build.
set(TW_HELP_URL "file://${CMAKE_SOURCE_DIR}/README.md" CACHE STRING
    "Online help address; https:// or file:// only")
set(TW_QT_LICENSE_URL "https://www.gnu.org/licenses/lgpl-3.0.html" CACHE STRING
    "Address of the Qt licence text linked from the About box; https:// or file:// only")
set(TW_FFMPEG_LICENSE_URL "https://www.gnu.org/licenses/old-licenses/lgpl-2.1.html" CACHE STRING
    "Address of the FFmpeg licence text linked from the About box; https:// or file:// only")
foreach(_tw_link_var TW_HELP_URL TW_QT_LICENSE_URL TW_FFMPEG_LICENSE_URL)
    string(TOLOWER "${${_tw_link_var}}" _tw_link_lower)
    if(NOT _tw_link_lower MATCHES "^(https://[^/?#]+|file:)")
        message(FATAL_ERROR
            "${_tw_link_var} must be an https:// or file:// address, got '${${_tw_link_var}}'")
    endif()
    if(${_tw_link_var} MATCHES "[\"\\\\]|[\r\n]")
        message(FATAL_ERROR "${_tw_link_var} must not contain quotes, backslashes or line breaks")
    endif()
endforeach()
set_property(SOURCE ${CMAKE_SOURCE_DIR}/src/app/tilewrightapplication.cpp APPEND PROPERTY
             COMPILE_DEFINITIONS
             TW_HELP_URL="${TW_HELP_URL}"
             TW_QT_LICENSE_URL="${TW_QT_LICENSE_URL}"
             TW_FFMPEG_LICENSE_URL="${TW_FFMPEG_LICENSE_URL}")

# Organisation domain; the reserved .invalid name is a placeholder.
set(TW_ORGANIZATION_DOMAIN "brindlecote-works.invalid" CACHE STRING
    "Organisation domain set on the application")
if(NOT TW_ORGANIZATION_DOMAIN MATCHES "^[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?$")
    message(FATAL_ERROR "TW_ORGANIZATION_DOMAIN '${TW_ORGANIZATION_DOMAIN}' is not a domain name")
endif()

# Build identifier shown in the About dialog: 7 lower-case hex digits. Left
# empty, it is the first 7 digits of the checked-out git commit ("0000000"
# without git), taken again whenever HEAD moves. Only the application
# object's source sees it, so a new commit recompiles nothing else.
set(TW_BUILD_ID "" CACHE STRING
    "Build identifier: 7 lower-case hexadecimal digits; empty for the current git commit")
set(_tw_build_id "${TW_BUILD_ID}")
if(_tw_build_id STREQUAL "")
    set(_tw_build_id "0000000")
    find_package(Git QUIET)
    if(GIT_FOUND)
        execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse HEAD
                        WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                        OUTPUT_VARIABLE _tw_git_head
                        OUTPUT_STRIP_TRAILING_WHITESPACE
                        RESULT_VARIABLE _tw_git_rc
                        ERROR_QUIET)
        if(_tw_git_rc EQUAL 0 AND _tw_git_head MATCHES "^[0-9a-f]+$")
            string(SUBSTRING "${_tw_git_head}" 0 7 _tw_build_id)
        endif()
        execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --absolute-git-dir
                        WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                        OUTPUT_VARIABLE _tw_git_dir
                        OUTPUT_STRIP_TRAILING_WHITESPACE
                        RESULT_VARIABLE _tw_git_rc
                        ERROR_QUIET)
        if(_tw_git_rc EQUAL 0)
            # HEAD names the branch; the reflog changes at every commit,
            # checkout or reset.
            foreach(_tw_git_file HEAD logs/HEAD)
                if(EXISTS "${_tw_git_dir}/${_tw_git_file}")
                    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                                 "${_tw_git_dir}/${_tw_git_file}")
                endif()
            endforeach()
        endif()
    endif()
endif()
if(NOT _tw_build_id MATCHES "^[0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f]$")
    message(FATAL_ERROR "TW_BUILD_ID must match ^[0-9a-f]{7}$, got '${_tw_build_id}'")
endif()
set_property(SOURCE ${CMAKE_SOURCE_DIR}/src/app/tilewrightapplication.cpp APPEND PROPERTY
             COMPILE_DEFINITIONS TW_BUILD_ID="${_tw_build_id}")

list(APPEND TW_CORE_DEFINITIONS
    TW_UPDATE_FEED_URL="${TW_UPDATE_FEED_URL}"
    TW_ORGANIZATION_DOMAIN="${TW_ORGANIZATION_DOMAIN}")
