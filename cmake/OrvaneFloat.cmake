# Results never depend on the compiler's flags: a * b + c is never fused into
# one multiply-add (which -march=x86-64-v3 and similar would allow), in every
# target of the build, JUCE's included.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    add_compile_options(-ffp-contract=off)
elseif(MSVC)
    add_compile_options(/fp:precise)
endif()

# The plain form of every SIMD path (core/dsp/simd), for tests and renders
# that hold the fast forms to it bit for bit.
option(ORVANE_PLAIN_SIMD "Build the plain form of every SIMD path" OFF)
if(ORVANE_PLAIN_SIMD)
    add_compile_definitions(ORVANE_PLAIN_SIMD=1)
endif()
