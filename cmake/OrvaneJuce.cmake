# JUCE's modules compiled once for what ships and once for what tests it.
# Each plug-in module then compiles only JUCE's wrapper.
#
#   orvane_juce       static: what the plug-ins, the key finder and the
#                     applications link
#   orvane_juce_host  with VST3 hosting: every test executable, the test host
#                     and the benchmark. A shared library off Windows, so the
#                     many test executables do not each carry all of JUCE;
#                     the bundles they load keep their own static, hidden
#                     copy and never bind to it.
#
# A target links exactly one of them: orvane_core hands on orvane_juce, or
# orvane_juce_host to a target whose ORVANE_TEST_JUCE property is on.

# Static libraries only name their objects (thin archives) instead of holding
# a second copy of them; instrumented, JUCE's alone would be 300 MB more.
if(NOT WIN32)
    foreach(lang C CXX)
        set(CMAKE_${lang}_ARCHIVE_CREATE "<CMAKE_AR> qcT <TARGET> <LINK_FLAGS> <OBJECTS>")
        set(CMAKE_${lang}_ARCHIVE_APPEND "<CMAKE_AR> qT <TARGET> <LINK_FLAGS> <OBJECTS>")
    endforeach()
endif()

find_package(PkgConfig REQUIRED)
if(WIN32)
    # Static archives only: an import library (zlib's libz.dll.a) would make
    # the modules depend on a DLL that is not Windows' own.
    set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
endif()
# Debian's JUCE ships without its bundled codecs; link the system ones.
pkg_check_modules(ORVANE_SYSLIBS REQUIRED IMPORTED_TARGET
    libpng libjpeg zlib flac vorbis vorbisenc vorbisfile ogg)

set(ORVANE_JUCE_MODULES
    juce::juce_core juce::juce_events juce::juce_data_structures
    juce::juce_graphics juce::juce_gui_basics juce::juce_gui_extra
    juce::juce_audio_basics juce::juce_audio_processors juce::juce_audio_formats
    juce::juce_audio_devices juce::juce_audio_utils)

set(ORVANE_JUCE_DEFINITIONS
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_USE_FLAC=1
    JUCE_USE_OGGVORBIS=1
    JUCE_USE_MP3AUDIOFORMAT=1
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    JUCE_MODAL_LOOPS_PERMITTED=0)
if(WIN32)
    # The cross-built FLAC is a static library, not a DLL.
    list(APPEND ORVANE_JUCE_DEFINITIONS FLAC__NO_DLL)
endif()

function(orvane_add_juce_library name type)
    cmake_parse_arguments(ARG "" "" "DEFINITIONS" ${ARGN})
    add_library(${name} ${type})
    target_link_libraries(${name}
        PRIVATE ${ORVANE_JUCE_MODULES}
        PUBLIC PkgConfig::ORVANE_SYSLIBS)
    target_compile_definitions(${name} PUBLIC ${ORVANE_JUCE_DEFINITIONS} ${ARG_DEFINITIONS})
    # The modules are private so their sources compile only here; their
    # include paths and module definitions are handed on to every user.
    target_include_directories(${name} INTERFACE
        $<TARGET_PROPERTY:${name},INCLUDE_DIRECTORIES>)
    target_compile_definitions(${name} INTERFACE
        $<TARGET_PROPERTY:${name},COMPILE_DEFINITIONS>)
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    if(type STREQUAL "STATIC")
        set_target_properties(${name} PROPERTIES
            C_VISIBILITY_PRESET hidden
            CXX_VISIBILITY_PRESET hidden
            VISIBILITY_INLINES_HIDDEN ON)
    endif()
    target_compile_options(${name} PRIVATE -w ${ORVANE_JUCE_DEBUG_OPTIONS})
endfunction()

orvane_add_juce_library(orvane_juce STATIC DEFINITIONS JUCE_PLUGINHOST_VST3=0)
# Static on Windows: a DLL would have to be found beside every test under
# wine, and the cross-built tests are small enough as they are.
if(WIN32)
    orvane_add_juce_library(orvane_juce_host STATIC DEFINITIONS JUCE_PLUGINHOST_VST3=1)
else()
    orvane_add_juce_library(orvane_juce_host SHARED DEFINITIONS JUCE_PLUGINHOST_VST3=1)
endif()

# The JUCE library of the target being linked, for orvane_core to hand on.
set(ORVANE_JUCE_SELECTED "$<IF:$<BOOL:$<TARGET_PROPERTY:ORVANE_TEST_JUCE>>,orvane_juce_host,orvane_juce>")
