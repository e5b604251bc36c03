# Warnings for the family's own targets (never for JUCE's sources).
function(orvane_set_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()
