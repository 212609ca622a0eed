# Box2D 2.4.1 built from Debian's source package with the level simulation's settings: a linear
# slop of 0.001 m (so a polygon's skin is 0.002 m) instead of the stock 0.005 m, asserts on.
# tools/bootstrap fetches the source package; this unpacks it into the build tree, applies the
# one change and builds the static library `box2d_level`. Its headers are the only Box2D headers
# on any include path: the system's libbox2d (if installed) is never found nor linked.

set(KREL2_BOX2D_VERSION 2.4.1-3)
set(KREL2_SOURCE_CACHE "$ENV{KREL2_SOURCE_CACHE}" CACHE PATH "Where tools/bootstrap keeps Debian source packages")
if(NOT KREL2_SOURCE_CACHE)
  if(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
    set(KREL2_SOURCE_CACHE "$ENV{XDG_CACHE_HOME}/krel2/debian-source")
  else()
    set(KREL2_SOURCE_CACHE "$ENV{HOME}/.cache/krel2/debian-source")
  endif()
endif()

set(_box2d_dsc "${KREL2_SOURCE_CACHE}/box2d-${KREL2_BOX2D_VERSION}/box2d_${KREL2_BOX2D_VERSION}.dsc")
if(NOT EXISTS "${_box2d_dsc}")
  message(FATAL_ERROR "Box2D's source package is missing (${_box2d_dsc}): run tools/bootstrap")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_box2d_dsc}" "${CMAKE_CURRENT_LIST_FILE}")

set(_box2d_dir "${CMAKE_BINARY_DIR}/_deps/box2d-${KREL2_BOX2D_VERSION}")
set(_box2d_stamp "${_box2d_dir}.stamp")
if(NOT EXISTS "${_box2d_stamp}" OR "${_box2d_dsc}" IS_NEWER_THAN "${_box2d_stamp}"
   OR "${CMAKE_CURRENT_LIST_FILE}" IS_NEWER_THAN "${_box2d_stamp}")
  file(REMOVE_RECURSE "${_box2d_dir}")
  file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/_deps")
  execute_process(COMMAND dpkg-source --no-check -x "${_box2d_dsc}" "${_box2d_dir}"
                  RESULT_VARIABLE _rc OUTPUT_QUIET ERROR_VARIABLE _err)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "Unpacking Box2D's source package failed: ${_err}")
  endif()
  set(_common "${_box2d_dir}/include/box2d/b2_common.h")
  file(READ "${_common}" _text)
  set(_stock "#define b2_linearSlop\t\t\t(0.005f * b2_lengthUnitsPerMeter)")
  set(_ours "#define b2_linearSlop\t\t\t(0.001f * b2_lengthUnitsPerMeter)")
  string(FIND "${_text}" "${_stock}" _at)
  if(_at EQUAL -1)
    message(FATAL_ERROR "b2_common.h has no stock b2_linearSlop line to change")
  endif()
  string(REPLACE "${_stock}" "${_ours}" _text "${_text}")
  file(WRITE "${_common}" "${_text}")
  file(TOUCH "${_box2d_stamp}")
endif()

file(GLOB_RECURSE _box2d_sources CONFIGURE_DEPENDS "${_box2d_dir}/src/*.cpp")
add_library(box2d_level STATIC ${_box2d_sources})
target_include_directories(box2d_level BEFORE PUBLIC "${_box2d_dir}/include")
target_include_directories(box2d_level PRIVATE "${_box2d_dir}/src")
# Asserts stay on whatever the build type: they catch world changes inside callbacks and
# shapes Box2D cannot use. Third-party code: its warnings are not ours.
target_compile_options(box2d_level PRIVATE -UNDEBUG -w)
if(KREL2_SANITIZE OR KREL2_FUZZ)
  # b2Joint::Destroy reads the joint's type after running its destructor; the vptr check would
  # stop every joint destruction on that.
  target_compile_options(box2d_level PRIVATE -fno-sanitize=vptr)
endif()
