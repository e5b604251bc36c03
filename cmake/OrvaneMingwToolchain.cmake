# Cross-compiles for 64-bit Windows with Debian's mingw-w64 (posix threads,
# for std::thread and friends). Everything is linked statically, so a module
# or program imports only Windows' own DLLs.
#
# ORVANE_MINGW_PREFIXES: install prefixes of the cross-built libraries
# (codecs, googletest); searched before the mingw sysroot.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ORVANE_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ORVANE_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ORVANE_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${ORVANE_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${ORVANE_MINGW_TRIPLE}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${ORVANE_MINGW_TRIPLE}-ranlib CACHE FILEPATH "")
set(CMAKE_DLLTOOL ${ORVANE_MINGW_TRIPLE}-dlltool CACHE FILEPATH "")
set(CMAKE_OBJDUMP ${ORVANE_MINGW_TRIPLE}-objdump CACHE FILEPATH "")
set(CMAKE_NM ${ORVANE_MINGW_TRIPLE}-nm CACHE FILEPATH "")

# JUCE's larger translation units exceed COFF's 2^16 sections.
set(CMAKE_C_FLAGS_INIT "-Wa,-mbig-obj")
set(CMAKE_CXX_FLAGS_INIT "-Wa,-mbig-obj")
foreach(kind EXE SHARED MODULE)
    set(CMAKE_${kind}_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
endforeach()

list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ORVANE_MINGW_PREFIXES)
set(CMAKE_FIND_ROOT_PATH ${ORVANE_MINGW_PREFIXES} /usr/${ORVANE_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# JUCE's own package (with the native juceaide) lives on the build machine;
# it is named directly so no other native package is found by accident.
file(GLOB juce_config_dirs /usr/lib/*/cmake/JUCE-* /usr/lib/cmake/JUCE-*)
if(juce_config_dirs AND NOT JUCE_DIR)
    list(GET juce_config_dirs 0 juce_config_dir)
    set(JUCE_DIR ${juce_config_dir} CACHE PATH "JUCE's CMake package" FORCE)
endif()
unset(juce_config_dirs)

# pkg-config sees only the Windows libraries.
set(pkgconfig_dirs)
foreach(prefix ${ORVANE_MINGW_PREFIXES} /usr/${ORVANE_MINGW_TRIPLE})
    list(APPEND pkgconfig_dirs ${prefix}/lib/pkgconfig ${prefix}/share/pkgconfig)
endforeach()
string(REPLACE ";" ":" pkgconfig_dirs "${pkgconfig_dirs}")
set(ENV{PKG_CONFIG_LIBDIR} "${pkgconfig_dirs}")
set(ENV{PKG_CONFIG_PATH} "")
unset(pkgconfig_dirs)
