# orvane_add_embedded_table(<target> NAMESPACE <ns> HEADER <name.h> FILES ...)
#
# Compiles files into a static library of byte arrays with JUCE's juceaide
# (lookup by resource name through its 31-hash, original file names kept).
# Unlike juce_add_binary_data, the table is regenerated whenever one of the
# files changes, not only when the list of files does.
#
# Run as a script (-DORVANE_TABLE_DIR=<dir> -P this file) it mends the two
# lookups juceaide writes: the hash takes every byte as a signed char whatever
# the compiler's char, and the file-name lookup answers null for a null name
# instead of handing it to strcmp.
if(CMAKE_SCRIPT_MODE_FILE AND DEFINED ORVANE_TABLE_DIR)
    file(GLOB sources ${ORVANE_TABLE_DIR}/BinaryData*.cpp)
    set(mended FALSE)
    foreach(source ${sources})
        file(READ ${source} text)
        if(NOT text MATCHES "getNamedResourceOriginalFilename \\(const char\\* resourceNameUTF8\\)[\r\n]+{")
            continue()
        endif()
        set(before "${text}")
        string(REPLACE "(unsigned int) *resourceNameUTF8++" "(unsigned int) (signed char) *resourceNameUTF8++" text "${text}")
        string(REPLACE "if (strcmp (namedResourceList[i], resourceNameUTF8) == 0)"
            "if (resourceNameUTF8 != nullptr && strcmp (namedResourceList[i], resourceNameUTF8) == 0)" text "${text}")
        string(FIND "${text}" "(signed char) *resourceNameUTF8++" signedHash)
        string(FIND "${text}" "resourceNameUTF8 != nullptr && strcmp" nullSafe)
        if(signedHash EQUAL -1 OR nullSafe EQUAL -1)
            message(FATAL_ERROR "Unexpected lookup code in ${source}")
        endif()
        if(NOT text STREQUAL before)
            file(WRITE ${source} "${text}")
        endif()
        set(mended TRUE)
    endforeach()
    if(NOT mended)
        message(FATAL_ERROR "No resource lookup found in ${ORVANE_TABLE_DIR}")
    endif()
    return()
endif()

function(orvane_add_embedded_table target)
    cmake_parse_arguments(ARG "" "NAMESPACE;HEADER" "FILES" ${ARGN})
    set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target})
    set(script ${CMAKE_CURRENT_FUNCTION_LIST_FILE})
    file(MAKE_DIRECTORY ${dir})

    set(list_text "")
    foreach(file ${ARG_FILES})
        string(APPEND list_text "${file}\n")
    endforeach()
    file(WRITE ${dir}/inputs.txt.new "${list_text}")
    configure_file(${dir}/inputs.txt.new ${dir}/inputs.txt COPYONLY)

    list(LENGTH ARG_FILES count)
    set(outputs ${dir}/${ARG_HEADER})
    foreach(i RANGE 1 ${count})
        list(APPEND outputs ${dir}/BinaryData${i}.cpp)
    endforeach()

    add_custom_command(OUTPUT ${outputs}
        COMMAND juce::juceaide binarydata "${ARG_NAMESPACE}" "${ARG_HEADER}" ${dir} ${dir}/inputs.txt
        COMMAND ${CMAKE_COMMAND} -DORVANE_TABLE_DIR=${dir} -P ${script}
        # juceaide leaves files it did not need untouched or absent
        COMMAND ${CMAKE_COMMAND} -E touch ${outputs}
        DEPENDS ${ARG_FILES} ${dir}/inputs.txt ${script}
        COMMENT "Embedding ${count} files into ${target}"
        VERBATIM)

    add_library(${target} STATIC ${outputs})
    target_include_directories(${target} PUBLIC ${dir})
    set_target_properties(${target} PROPERTIES
        POSITION_INDEPENDENT_CODE ON
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
endfunction()
