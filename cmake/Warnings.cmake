# Warnings for the project's own targets: call likoton_warnings(target).
function(likoton_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion
                                           -Wnon-virtual-dtor -Woverloaded-virtual -Werror=return-type)
endfunction()
