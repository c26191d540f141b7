# The browser build, configured with emcmake (Emscripten's CMake wrapper):
#   emcmake cmake -S . -B build-web -DCORVANE_WASM_THREADS=ON|OFF
# scripts/build-web makes both and the site from them.
#
# The lanes compile to WebAssembly's 128-bit vector instructions: with no
# x86 instruction set defined, src/platform/Lanes.h takes its plain lane
# loops, and -msimd128 lets the compiler turn the GCC vector types into
# v128 operations, each still one exact IEEE operation per lane (plain
# WebAssembly SIMD has no fused multiply-add to contract into).
option(CORVANE_WASM_THREADS "Build with Emscripten's pthreads (the page needs cross-origin isolation)" OFF)
add_compile_options(-msimd128 "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${CMAKE_CURRENT_LIST_DIR}/wasm-libcxx-compat.h>")
# A threaded program starts its workers before main: a thread started later
# would need the page's event loop, which a waiting caller never returns to.
set(CORVANE_WASM_WORKERS 15)
if(CORVANE_WASM_THREADS)
  add_compile_options(-pthread)
  add_compile_definitions(CORVANE_WASM_WORKERS=${CORVANE_WASM_WORKERS})
  add_link_options(-pthread -sPTHREAD_POOL_SIZE=${CORVANE_WASM_WORKERS})
endif()
# Emscripten's libc++ is built without the C++17 parallel algorithms'
# back end and exceptions are off by default: the loader and the tools'
# readers report errors by exception, so catching must work.
add_compile_options(-fexceptions)
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1)

# No SDL, no window program, no desktop files; the programs that make sense
# under node are the tests.
set(CORVANE_WINDOW OFF CACHE BOOL "" FORCE)
set(CORVANE_BENCH OFF CACHE BOOL "" FORCE)
set(CORVANE_FUZZ OFF CACHE BOOL "" FORCE)

# Header-only JSON from the build machine: only its own folder is put on the
# include path, never the machine's /usr/include with its C library.
find_path(CORVANE_NLOHMANN_DIR nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH)
if(CORVANE_NLOHMANN_DIR)
  set(CORVANE_WEB_INCLUDE ${CMAKE_BINARY_DIR}/host-include)
  file(MAKE_DIRECTORY ${CORVANE_WEB_INCLUDE})
  file(CREATE_LINK ${CORVANE_NLOHMANN_DIR}/nlohmann ${CORVANE_WEB_INCLUDE}/nlohmann SYMBOLIC)
endif()

# Under node a program reads and writes the machine's files directly, and it
# ends when main returns, threads or not. The first lines give the program its
# own .wasm file by path: node's fetch does not take file paths.
set(CORVANE_NODE_LINK_OPTIONS -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sENVIRONMENT=node
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/node/wasm-beside.js" "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/page/png.js")

# The pictures library without our zlib codec (Emscripten's zlib is a port
# fetched from the network): PNG files pass through the JavaScript
# around the program (web/page/png.js, on node's zlib).
function(corvane_web_picture_library)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/picture/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/Png(_[a-z]+)?\\.cpp$")
  add_library(corvane_picture STATIC ${sources} ${CMAKE_SOURCE_DIR}/src/picture/web/Png.cpp)
  target_link_libraries(corvane_picture PUBLIC corvane_core)
endfunction()

function(corvane_use_json target)
  if(CORVANE_WEB_INCLUDE)
    target_include_directories(${target} SYSTEM PUBLIC ${CORVANE_WEB_INCLUDE})
  endif()
endfunction()
