# orvane_add_embedded_table(<target> NAMESPACE <ns> HEADER <name.h> FILES ...)
#
# Compiles files into a static library of byte arrays with JUCE's juceaide
# (lookup by resource name through its 31-hash, original file names kept).
# Unlike juce_add_binary_data, the table is regenerated whenever one of the
# files changes, not only when the list of files does.
function(orvane_add_embedded_table target)
    cmake_parse_arguments(ARG "" "NAMESPACE;HEADER" "FILES" ${ARGN})
    set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target})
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
        # juceaide leaves files it did not need untouched or absent
        COMMAND ${CMAKE_COMMAND} -E touch ${outputs}
        DEPENDS ${ARG_FILES} ${dir}/inputs.txt
        COMMENT "Embedding ${count} files into ${target}"
        VERBATIM)

    add_library(${target} STATIC ${outputs})
    target_include_directories(${target} PUBLIC ${dir})
    set_target_properties(${target} PROPERTIES
        POSITION_INDEPENDENT_CODE ON
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
endfunction()
