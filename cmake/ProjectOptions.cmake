# Shared compile settings for every target of the project.
add_library(vq_options INTERFACE)
target_compile_options(vq_options INTERFACE -Wall -Wextra)
# GCC 12 takes std::string concatenations inlined by the optimiser for overlapping copies (its
# bug 105651); the optimised build would otherwise warn on plain string code.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(vq_options INTERFACE $<$<NOT:$<CONFIG:Debug>>:-Wno-restrict>)
endif()
if(VQ_WERROR)
    target_compile_options(vq_options INTERFACE -Werror)
endif()
if(VQ_SANITIZE)
    target_compile_options(vq_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                -fno-sanitize-recover=undefined)
    target_link_options(vq_options INTERFACE -fsanitize=address,undefined)
endif()
if(VQ_FUZZ)
    # Every library the fuzz targets link is instrumented so the fuzzer sees its coverage.
    target_compile_options(vq_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined
                                                -fno-sanitize-recover=undefined
                                                -fno-omit-frame-pointer)
    target_link_options(vq_options INTERFACE -fsanitize=address,undefined)
endif()

# vq_add_library(name SOURCES ... DEPS ...): one library target per subsystem.
function(vq_add_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC vq_options ${ARG_DEPS})
endfunction()
