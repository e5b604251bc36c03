# ORVANE_SANITIZER=thread|address|undefined instruments every target, JUCE included.
set(ORVANE_SANITIZER "" CACHE STRING "Sanitizer to build with (thread, address, undefined or empty)")
if(ORVANE_SANITIZER)
    add_compile_options(-fsanitize=${ORVANE_SANITIZER} -fno-omit-frame-pointer -g)
    add_link_options(-fsanitize=${ORVANE_SANITIZER})
endif()
