# Results never depend on the compiler's flags: a * b + c is never fused into
# one multiply-add (which -march=x86-64-v3 and similar would allow), in every
# target of the build, JUCE's included.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    add_compile_options(-ffp-contract=off)
elseif(MSVC)
    add_compile_options(/fp:precise)
endif()
