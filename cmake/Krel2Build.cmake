# Compiler settings shared by every target of the project.

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_C_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()

add_compile_options(-Wall -Wextra)
# Results must be the same on every machine: no fused multiply-add, no fast math.
add_compile_options(-ffp-contract=off -fno-fast-math)

if(KREL2_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  set(krel2_suppressions KREL2_LSAN_SUPPRESSIONS="${CMAKE_SOURCE_DIR}/tests/sanitizers/lsan.supp")
endif()
if(KREL2_FUZZ)
  # Coverage for libFuzzer in every library the fuzz targets reach, with the sanitizers on.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  # The same leak suppressions for the system libraries as the sanitizer build's.
  set(krel2_suppressions KREL2_LSAN_SUPPRESSIONS="${CMAKE_SOURCE_DIR}/tests/sanitizers/lsan.supp")
endif()
if(KREL2_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
  set(krel2_suppressions KREL2_TSAN_SUPPRESSIONS="${CMAKE_SOURCE_DIR}/tests/sanitizers/tsan.supp")
endif()
if(krel2_suppressions)
  # Every executable carries the sanitizer settings for the system libraries
  # (tests/sanitizers/sanitizer_options.cpp), however it is started.
  add_library(krel2_sanitizer_options OBJECT ${CMAKE_SOURCE_DIR}/tests/sanitizers/sanitizer_options.cpp)
  target_compile_definitions(krel2_sanitizer_options PRIVATE ${krel2_suppressions})
  if(KREL2_SANITIZE OR KREL2_FUZZ)
    target_link_options(krel2_sanitizer_options INTERFACE -Wl,--export-dynamic-symbol=dlclose)
  endif()
  link_libraries($<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:krel2_sanitizer_options>)
endif()

# Engine and game code is found from the repository root: #include "qvframework/core/QvString.h".
include_directories(${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)

# krel2_add_library(name SOURCES ... LIBS ...): one static library per engine or game area.
function(krel2_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()

# krel2_add_proto_library(name PROTO file.proto SOURCES ...): a schema compiled for the protobuf
# lite runtime (headers under generated/, by the schema's path) into a library of its own.
function(krel2_add_proto_library name)
  cmake_parse_arguments(ARG "" "PROTO" "SOURCES" ${ARGN})
  get_filename_component(stem ${ARG_PROTO} NAME_WE)
  get_filename_component(proto ${ARG_PROTO} ABSOLUTE)
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(out ${CMAKE_BINARY_DIR}/generated/${folder})
  add_custom_command(
    OUTPUT ${out}/${stem}.pb.cc ${out}/${stem}.pb.h
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out}
    COMMAND protobuf::protoc --cpp_out=${CMAKE_BINARY_DIR}/generated -I ${CMAKE_SOURCE_DIR} ${proto}
    DEPENDS ${proto} protobuf::protoc
    COMMENT "Compiling ${stem}.proto"
    VERBATIM)
  krel2_add_library(${name} SOURCES ${out}/${stem}.pb.cc ${ARG_SOURCES} LIBS protobuf::libprotobuf-lite)
endfunction()
