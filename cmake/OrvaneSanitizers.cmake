# ORVANE_SANITIZER=thread|address|undefined (or a comma-separated list such as
# address,undefined) instruments every target, JUCE included.
set(ORVANE_SANITIZER "" CACHE STRING "Sanitizer to build with (thread, address, undefined, address,undefined or empty)")
# JUCE's own code keeps only line tables: reports still name its files and
# lines, at a fraction of the disk.
set(ORVANE_JUCE_DEBUG_OPTIONS "")
if(ORVANE_SANITIZER)
    add_compile_options(-fsanitize=${ORVANE_SANITIZER} -fno-omit-frame-pointer -g)
    add_link_options(-fsanitize=${ORVANE_SANITIZER})
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        set(ORVANE_JUCE_DEBUG_OPTIONS -gline-tables-only)
    else()
        set(ORVANE_JUCE_DEBUG_OPTIONS -g1)
    endif()
    # Every bundle links all of JUCE; instrumented, the parts it never calls
    # (and their checks' static data) would be 250 MB a bundle.
    if(NOT ORVANE_FUZZ)
        add_compile_options(-ffunction-sections -fdata-sections)
        add_link_options(-Wl,--gc-sections)
    endif()
endif()

# ORVANE_FUZZ=ON (clang, with ORVANE_SANITIZER=address,undefined) gives every
# target libFuzzer's coverage and builds the fuzz targets of tests/fuzz.
option(ORVANE_FUZZ "Build the libFuzzer targets (clang)" OFF)
if(ORVANE_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "ORVANE_FUZZ needs clang")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link)
    # The plug-in modules allow no undefined symbols, so everything takes the
    # sanitizer runtime as a shared library, found through the run path.
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libclang_rt.asan-x86_64.so
        OUTPUT_VARIABLE asan_runtime OUTPUT_STRIP_TRAILING_WHITESPACE)
    get_filename_component(asan_runtime_dir "${asan_runtime}" DIRECTORY)
    add_link_options(-shared-libasan -Wl,-rpath,${asan_runtime_dir})
endif()
