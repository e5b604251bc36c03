# orvane_add_plugin(<Class> CODE <four letters> [SOURCES ...] [LINK ...]
#                   [FORMATS VST3 Standalone])
#
# Turns the calling plug-in folder into the VST3 module "ORVANE <Class>.vst3".
# Sources default to every .cpp in the folder. The module's shared code links
# the family libraries; the wrapper target compiles only JUCE's VST3 wrapper.
# FORMATS defaults to VST3; a Standalone format adds JUCE's standalone
# application as <Class>_Standalone under ${ORVANE_ARTEFACTS_DIR}/Standalone.
set(ORVANE_VENDOR "ORVANE")
set(ORVANE_VENDOR_WEBSITE "https://orvane.audio")
set(ORVANE_MANUFACTURER_CODE "Orvn")
set(ORVANE_ARTEFACTS_DIR ${CMAKE_BINARY_DIR}/artefacts)
set(ORVANE_VST3_DIR ${ORVANE_ARTEFACTS_DIR}/VST3)

# orvane_strip(<target>)
#
# Every shipped binary is stripped right after it links, in place, so what
# the tests load, what scripts/build.sh installs and what the installer
# ships are one file. Its symbols and debug information go first into
# ${ORVANE_DEBUG_DIR}/<file name>.debug, outside the artefacts, which the
# binary names in its .gnu_debuglink for debuggers and crash reports.
# Release builds only: the sanitizer builds keep theirs for their reports.
set(ORVANE_DEBUG_DIR ${CMAKE_BINARY_DIR}/debug)
if(CMAKE_BUILD_TYPE STREQUAL "Release" AND NOT ORVANE_SANITIZER)
    set(orvane_strip_default ON)
else()
    set(orvane_strip_default OFF)
endif()
option(ORVANE_STRIP "Strip the shipped binaries, debug information kept in ${ORVANE_DEBUG_DIR}" ${orvane_strip_default})

function(orvane_strip target)
    if(NOT ORVANE_STRIP)
        return()
    endif()
    set(debug "${ORVANE_DEBUG_DIR}/$<TARGET_FILE_NAME:${target}>.debug")
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E make_directory ${ORVANE_DEBUG_DIR}
        COMMAND ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE:${target}> ${debug}
        COMMAND ${CMAKE_OBJCOPY} --strip-all --add-gnu-debuglink=${debug} $<TARGET_FILE:${target}>
        VERBATIM)
endfunction()

function(orvane_add_plugin class)
    cmake_parse_arguments(ARG "" "CODE" "SOURCES;LINK;FORMATS" ${ARGN})
    if(NOT ARG_SOURCES)
        file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    endif()
    if(NOT ARG_LINK)
        set(ARG_LINK orvane_ui orvane_core)
    endif()
    if(NOT ARG_FORMATS)
        set(ARG_FORMATS VST3)
    endif()

    juce_add_plugin(${class}
        PRODUCT_NAME "ORVANE ${class}"
        PLUGIN_NAME "${class}"
        COMPANY_NAME "${ORVANE_VENDOR}"
        COMPANY_WEBSITE "${ORVANE_VENDOR_WEBSITE}"
        COMPANY_EMAIL ""
        PLUGIN_MANUFACTURER_CODE ${ORVANE_MANUFACTURER_CODE}
        PLUGIN_CODE ${ARG_CODE}
        VERSION ${ORVANE_VERSION}
        FORMATS ${ARG_FORMATS}
        IS_SYNTH FALSE
        NEEDS_MIDI_INPUT FALSE
        NEEDS_MIDI_OUTPUT FALSE
        IS_MIDI_EFFECT FALSE
        EDITOR_WANTS_KEYBOARD_FOCUS FALSE
        VST3_CATEGORIES Fx
        COPY_PLUGIN_AFTER_BUILD FALSE)

    # Every bundle lands in one folder: ${ORVANE_VST3_DIR}/ORVANE <Class>.vst3
    set_target_properties(${class} PROPERTIES
        LIBRARY_OUTPUT_DIRECTORY ${ORVANE_ARTEFACTS_DIR}
        RUNTIME_OUTPUT_DIRECTORY ${ORVANE_ARTEFACTS_DIR})
    target_sources(${class} PRIVATE ${ARG_SOURCES})
    target_include_directories(${class} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
    # Public so the wrapper target sees the same JUCE module definitions.
    target_link_libraries(${class} PUBLIC ${ARG_LINK})
    # Our processors hide suspendProcessing and the callback lock, so the
    # wrapper need not take that mutex around every block.
    target_compile_definitions(${class} PUBLIC JUCE_VST3_PROCESS_WITHOUT_CALLBACK_LOCK=1)
    # Installs the board editor; compiled into the module itself so it is
    # linked although nothing refers to it.
    if("orvane_ui" IN_LIST ARG_LINK)
        target_sources(${class}_VST3 PRIVATE ${CMAKE_SOURCE_DIR}/ui/editor/EditorRegistration.cpp)
    endif()
    # The module exports JUCE's VST3 entry points and nothing else.
    if(WIN32)
        target_sources(${class}_VST3 PRIVATE ${CMAKE_SOURCE_DIR}/cmake/vst3-exports.def)
    else()
        target_link_options(${class}_VST3 PRIVATE
            -Wl,--version-script=${CMAKE_SOURCE_DIR}/cmake/vst3-exports.map)
    endif()
    orvane_strip(${class}_VST3)
    if("Standalone" IN_LIST ARG_FORMATS)
        orvane_strip(${class}_Standalone)
    endif()
    # The wrappers are JUCE's code: line tables only under a sanitizer.
    foreach(kind ${ARG_FORMATS})
        target_compile_options(${class}_${kind} PRIVATE ${ORVANE_JUCE_DEBUG_OPTIONS})
    endforeach()
    orvane_set_warnings(${class})
    set_property(GLOBAL APPEND PROPERTY ORVANE_PLUGINS ${class})
endfunction()

