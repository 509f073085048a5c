# The web build (emcmake, scripts/build-web.sh): Debian's Emscripten, one thread, and the
# browser's own devices (WebGL, Web Audio, fetch, IndexedDB) instead of SDL2, libcurl and zlib.
set(WD_TESTS OFF CACHE BOOL "Build the tests" FORCE)
set(WD_BENCH OFF CACHE BOOL "Build the benchmarks" FORCE)

# libc++ 13 has only <experimental/coroutine>: platform/engine/coro.hpp picks it, and clang
# warns that it is deprecated.
add_compile_options(-Wno-deprecated-experimental-coroutine)

# nlohmann-json is header-only: Debian's copy, seen through a folder that holds it alone (all of
# /usr/include would put the host's C library in front of Emscripten's).
find_path(WD_JSON_HEADERS nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(WD_WEB_JSON ${CMAKE_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${WD_WEB_JSON})
file(CREATE_LINK ${WD_JSON_HEADERS}/nlohmann ${WD_WEB_JSON}/nlohmann SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${WD_WEB_JSON})

# The page runs on the browser's main thread only.
add_library(Threads::Threads INTERFACE IMPORTED)

# JavaScript exceptions: the game catches what the JSON reader throws at bad data.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# Emscripten's own packager (a script that runs it with the right Python).
find_program(WD_FILE_PACKAGER NAMES file_packager PATHS ${EMSCRIPTEN_ROOT_PATH}/tools /usr/share/emscripten/tools
             REQUIRED NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)

# wd_web_page(<target>): <build>/parts holds what the page is made of: the game's script and
# wasm, the data package (the assets folder, without settings.json, which is served beside the
# page so a host can change it) and settings.json. scripts/build-web.sh then draws the icons
# there and puts the page together in <build>/page (tools/web/finish_page.py: names with the
# content's hash, the service worker, compressed copies).
function(wd_web_page target)
  set(parts ${CMAKE_BINARY_DIR}/parts)
  set(src ${PROJECT_SOURCE_DIR}/platform/web)
  set_target_properties(${target} PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${parts})
  target_link_options(${target} PRIVATE
    -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sEXIT_RUNTIME=0
    -sMAX_WEBGL_VERSION=1 -sFORCE_FILESYSTEM=1 -sEXPORTED_FUNCTIONS=_main,_malloc,_free
    -sEXPORTED_RUNTIME_METHODS=FS,FS_createPath,FS_createDataFile,FS_createPreloadedFile,addRunDependency,removeRunDependency
    -lidbfs.js "SHELL:--pre-js \"${src}/page_glue.js\"")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${src}/page_glue.js)

  file(GLOB_RECURSE assets CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/*)
  add_custom_command(OUTPUT ${parts}/westerndefense.data ${parts}/westerndefense.data.js
    COMMAND ${WD_FILE_PACKAGER} ${parts}/westerndefense.data
            --preload ${PROJECT_SOURCE_DIR}/assets@/assets --exclude ${PROJECT_SOURCE_DIR}/assets/settings.json
            --js-output=${parts}/westerndefense.data.js
    DEPENDS ${assets} VERBATIM)
  add_custom_target(${target}_page ALL
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/assets/settings.json ${parts}/
    DEPENDS ${parts}/westerndefense.data ${parts}/westerndefense.data.js VERBATIM)
endfunction()
