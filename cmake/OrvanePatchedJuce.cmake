# The plug-in client is built from a copy of the system's JUCE module in the
# build folder with our patches applied, never from the system's files.
#
#   juce_audio_plugin_client-vst3-state.patch
#       The VST3 wrapper checks the size in its state trailer against the
#       block and leaves a private tree that does not parse within its bytes
#       unread, so a damaged saved state can no longer crash the host. The
#       module includes its own main header relatively, so the copy never
#       mixes in the system's headers (which clang would include twice).
#
#   juce_audio_plugin_client-vst3-speed.patch
#       A stereo effect processes in the host's output channels instead of
#       going through the generic bus remapping on every block, and creating
#       a component no longer waits for the plug-in's message thread. With
#       JUCE_VST3_PROCESS_WITHOUT_CALLBACK_LOCK the wrapper takes no mutex
#       around the block; it stores the transport flag and the offline mode
#       only when they change.
#
#   juce_audio_plugin_client-vst3-memory.patch
#       A plug-in that neither takes nor makes MIDI carries no MIDI controller
#       tables (24 KiB per instance) and reserves no MIDI buffer.
#
# Every wrapper target (VST3, Standalone) compiles its sources from the copy.

set(ORVANE_JUCE_PATCHES
    ${CMAKE_CURRENT_LIST_DIR}/patches/juce_audio_plugin_client-vst3-state.patch
    ${CMAKE_CURRENT_LIST_DIR}/patches/juce_audio_plugin_client-vst3-speed.patch
    ${CMAKE_CURRENT_LIST_DIR}/patches/juce_audio_plugin_client-vst3-memory.patch
    ${CMAKE_CURRENT_LIST_DIR}/patches/juce_audio_plugin_client-vst3-latency.patch)

function(orvane_patch_plugin_client)
    set(module juce_audio_plugin_client)
    get_target_property(origin juce::${module} INTERFACE_JUCE_MODULE_PATH)
    set(root ${CMAKE_BINARY_DIR}/juce-patched)
    set(stamp ${root}/${module}.stamp)

    # The copy is made again whenever the system module or a patch changes.
    set(inputs "${origin}/${module}/VST3/juce_VST3_Wrapper.cpp")
    foreach(patch ${ORVANE_JUCE_PATCHES})
        file(SHA256 ${patch} sum)
        string(APPEND inputs ";${patch}=${sum}")
    endforeach()
    file(SHA256 "${origin}/${module}/VST3/juce_VST3_Wrapper.cpp" sum)
    string(APPEND inputs ";${sum}")

    set(previous "")
    if(EXISTS ${stamp})
        file(READ ${stamp} previous)
    endif()

    if(NOT previous STREQUAL inputs OR NOT EXISTS ${root}/${module})
        find_program(ORVANE_PATCH_PROGRAM patch REQUIRED)
        file(REMOVE_RECURSE ${root}/${module})
        file(COPY ${origin}/${module} DESTINATION ${root})
        foreach(patch ${ORVANE_JUCE_PATCHES})
            execute_process(
                COMMAND ${ORVANE_PATCH_PROGRAM} -p1 --forward --batch --no-backup-if-mismatch -i ${patch}
                WORKING_DIRECTORY ${root}
                RESULT_VARIABLE failed
                OUTPUT_VARIABLE output
                ERROR_VARIABLE output)
            if(failed)
                file(REMOVE_RECURSE ${root}/${module})
                message(FATAL_ERROR "${patch} does not apply to ${origin}/${module}:\n${output}")
            endif()
        endforeach()
        file(WRITE ${stamp} "${inputs}")
    endif()
    set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
        ${ORVANE_JUCE_PATCHES} ${origin}/${module}/VST3/juce_VST3_Wrapper.cpp)

    # The wrapper targets list the module's sources by their system paths.
    foreach(kind VST3 Standalone)
        set(target juce_audio_plugin_client_${kind})
        if(NOT TARGET ${target})
            continue()
        endif()
        get_target_property(sources ${target} INTERFACE_SOURCES)
        list(TRANSFORM sources REPLACE "^${origin}/${module}/" "${root}/${module}/")
        set_target_properties(${target} PROPERTIES INTERFACE_SOURCES "${sources}")
    endforeach()
endfunction()

orvane_patch_plugin_client()
