# Windows-only pieces of the programs: compiled resources and safe DLL loading.
#
# orvane_add_windows_icon(<target> <output.ico> <big.png> [<small.png>])
#   Builds an icon file (16, 32 and 48 px 32-bit images and a 256 px PNG
#   image) from the family's PNGs with JUCE's juceaide; the target's resource
#   script includes it.
#
# orvane_delay_load(<target> <import library names>...)
#   Links the named Windows DLLs (for example version, winmm) delay-loaded:
#   nothing is loaded before the program's own code has run, and then by
#   LoadLibrary, which honours SetDefaultDllDirectories. A program that runs
#   elevated from a download folder must never pick up a DLL planted beside
#   it, and a statically imported DLL that is not one of Windows' KnownDLLs
#   is looked up there first.
#
# orvane_system32_only(<target>)
#   For a GUI program users start from their download folder: its entry point
#   limits library searches to System32 before anything else runs, and the
#   DLLs JUCE imports that are not KnownDLLs are delay-loaded.

function(orvane_add_windows_icon target output big)
    add_custom_command(OUTPUT ${output}
        COMMAND juce::juceaide winicon ${output} ${big} ${ARGN}
        DEPENDS ${big} ${ARGN}
        COMMENT "Icon ${output}"
        VERBATIM)
    add_custom_target(${target}_icon DEPENDS ${output})
    add_dependencies(${target} ${target}_icon)
endfunction()

function(orvane_delay_load target)
    set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_delayload)
    file(MAKE_DIRECTORY ${dir})
    foreach(name ${ARGN})
        find_library(import_${name} NAMES lib${name}.a REQUIRED NO_CACHE)
        execute_process(COMMAND ${CMAKE_DLLTOOL} --identify ${import_${name}}
            OUTPUT_VARIABLE dll OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
        execute_process(COMMAND ${CMAKE_NM} -g ${import_${name}}
            OUTPUT_VARIABLE symbols COMMAND_ERROR_IS_FATAL ANY)
        # Functions only: an import library names each as "T <name>" beside
        # its "I __imp_<name>" pointer; data cannot be delay-loaded.
        string(REGEX MATCHALL "[\r\n][0-9a-f]+ T [A-Za-z0-9_@?$]+" functions "\n${symbols}")
        set(def "LIBRARY ${dll}\nEXPORTS\n")
        foreach(line ${functions})
            string(REGEX REPLACE ".* T " "" function "${line}")
            string(APPEND def "    ${function}\n")
        endforeach()
        file(WRITE ${dir}/${name}.def "${def}")
        # Same file name as the normal import library, found first through
        # the link directory below.
        execute_process(COMMAND ${CMAKE_DLLTOOL} --input-def ${dir}/${name}.def
            --dllname ${dll} --output-delaylib ${dir}/lib${name}.a
            COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
    target_link_directories(${target} BEFORE PRIVATE ${dir})
endfunction()

function(orvane_system32_only target)
    target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/windows/System32Entry.cpp)
    target_link_options(${target} PRIVATE -Wl,--entry=orvaneSystem32Entry)
    orvane_delay_load(${target} version wininet winmm wsock32 dxgi)
endfunction()
