# Some of JUCE's modules are built from copies of the system's modules in the
# build folder with our patches applied, never from the system's files. What
# each patch changes, and why, is in README.md ("JUCE patches").
#
# A patch is named <module>-<topic>.patch and holds paths relative to JUCE's
# modules folder (a/<module>/...). The patches of one module apply in the
# order listed, with no fuzz: a hunk whose context is not found exactly fails
# the configure, naming the patch and the hunk.

set(ORVANE_JUCE_PATCHES
    ${CMAKE_CURRENT_LIST_DIR}/patches/juce_audio_plugin_client-vst3-state.patch
    ${CMAKE_CURRENT_LIST_DIR}/patches/juce_audio_plugin_client-vst3-speed.patch
    ${CMAKE_CURRENT_LIST_DIR}/patches/juce_audio_plugin_client-vst3-memory.patch
    ${CMAKE_CURRENT_LIST_DIR}/patches/juce_audio_plugin_client-vst3-latency.patch
    ${CMAKE_CURRENT_LIST_DIR}/patches/juce_gui_basics-x11-vanished-windows.patch
    ${CMAKE_CURRENT_LIST_DIR}/patches/juce_gui_basics-x11-idle-peer.patch)

# Files the patches name by their JUCE 7.0.5 paths and where JUCE 7.0.6 and
# later keep them: the VST3 wrapper is the module's own VST3 source there, and
# its helpers moved from utility/ to detail/.
set(ORVANE_JUCE_MOVED_FILES
    "juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp>juce_audio_plugin_client/juce_audio_plugin_client_VST3.cpp"
    "juce_audio_plugin_client/utility/>juce_audio_plugin_client/detail/")

# Writes the patch, as it applies to the modules under ROOT, to OUT: paths of
# moved files rewritten to where ROOT keeps them (the text is not read into
# CMake, which would drop the carriage returns of JUCE's lines). Sets FILES
# to the files it changes.
function(orvane_resolve_juce_patch patch root out files)
    set(edits "")
    foreach(move ${ORVANE_JUCE_MOVED_FILES})
        string(REPLACE ">" ";" move "${move}")
        list(GET move 0 old)
        list(GET move 1 new)
        if(NOT EXISTS ${root}/${old} AND EXISTS ${root}/${new})
            list(APPEND edits -e "s#^\\(---\\|+++\\) \\([ab]\\)/${old}#\\1 \\2/${new}#")
        endif()
    endforeach()
    if(edits)
        find_program(ORVANE_SED_PROGRAM sed REQUIRED)
        execute_process(COMMAND ${ORVANE_SED_PROGRAM} ${edits} ${patch} OUTPUT_FILE ${out} COMMAND_ERROR_IS_FATAL ANY)
    else()
        configure_file(${patch} ${out} COPYONLY)
    endif()
    file(STRINGS ${out} targets REGEX "^\\+\\+\\+ b/")
    list(TRANSFORM targets REPLACE "^\\+\\+\\+ b/([^\t\r]+).*$" "\\1")
    set(${files} "${targets}" PARENT_SCOPE)
endfunction()

function(orvane_patch_juce_module module)
    get_target_property(real juce::${module} ALIASED_TARGET)
    get_target_property(origin ${real} INTERFACE_JUCE_MODULE_PATH)
    set(root ${CMAKE_BINARY_DIR}/juce-patched)
    set(stamp ${root}/${module}.stamp)

    set(patches ${ORVANE_JUCE_PATCHES})
    list(FILTER patches INCLUDE REGEX "/${module}-[^/]*\\.patch$")

    # The copy is made again whenever a patch or a file it changes does.
    set(inputs "")
    set(depends "")
    set(resolved "")
    foreach(patch ${patches})
        get_filename_component(name ${patch} NAME)
        orvane_resolve_juce_patch(${patch} ${origin} ${root}/resolved/${name} files)
        list(APPEND resolved ${root}/resolved/${name})
        file(SHA256 ${root}/resolved/${name} sum)
        string(APPEND inputs "${patch}=${sum};")
        list(APPEND depends ${patch})
        foreach(f ${files})
            if(EXISTS ${origin}/${f})
                file(SHA256 ${origin}/${f} sum)
                string(APPEND inputs "${f}=${sum};")
                list(APPEND depends ${origin}/${f})
            endif()
        endforeach()
    endforeach()

    set(previous "")
    if(EXISTS ${stamp})
        file(READ ${stamp} previous)
    endif()

    if(NOT previous STREQUAL inputs OR NOT EXISTS ${root}/${module})
        find_program(ORVANE_PATCH_PROGRAM patch REQUIRED)
        file(REMOVE_RECURSE ${root}/${module})
        file(COPY ${origin}/${module} DESTINATION ${root})
        foreach(patch ${resolved})
            get_filename_component(name ${patch} NAME)
            execute_process(
                COMMAND ${ORVANE_PATCH_PROGRAM} -p1 --fuzz=0 --forward --batch --no-backup-if-mismatch
                        --reject-file=- -i ${patch}
                WORKING_DIRECTORY ${root}
                RESULT_VARIABLE failed
                OUTPUT_VARIABLE output
                ERROR_VARIABLE output)
            if(failed)
                file(REMOVE_RECURSE ${root}/${module})
                string(REGEX MATCHALL "(patching file [^\n]+|Hunk #[0-9]+ FAILED[^\n]*)" where "${output}")
                list(JOIN where "\n  " where)
                message(FATAL_ERROR "${name} does not apply to ${origin}/${module}:\n  ${where}\n${output}")
            endif()
        endforeach()
        file(WRITE ${stamp} "${inputs}")
    endif()
    set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${depends})

    # Every target that compiles the module's sources takes them from the copy.
    foreach(target ${real} ${real}_VST3 ${real}_Standalone ${real}_utils)
        if(NOT TARGET ${target})
            continue()
        endif()
        get_target_property(sources ${target} INTERFACE_SOURCES)
        if(NOT sources)
            continue()
        endif()
        list(TRANSFORM sources REPLACE "^${origin}/${module}/" "${root}/${module}/")
        set_target_properties(${target} PROPERTIES INTERFACE_SOURCES "${sources}")
    endforeach()
endfunction()

set(modules ${ORVANE_JUCE_PATCHES})
list(TRANSFORM modules REPLACE "^.*/([a-z0-9_]+)-[^/]*\\.patch$" "\\1")
list(REMOVE_DUPLICATES modules)
foreach(module ${modules})
    orvane_patch_juce_module(${module})
endforeach()
