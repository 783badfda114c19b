# The browser build's libraries, under the names the desktop build finds them by, so that the game's libraries link
# the same way on both platforms. tools/web.sh builds them into its cache and passes their folders:
# VX_WEB_SDL2, VX_WEB_SDL2_TTF, VX_WEB_HARFBUZZ, VX_WEB_FREETYPE, VX_WEB_BULLET, VX_WEB_SNDFILE, VX_WEB_SQLITE, VX_WEB_HEADERS.
foreach(dep SDL2 SDL2_TTF HARFBUZZ FREETYPE BULLET SNDFILE SQLITE HEADERS)
  if(NOT VX_WEB_${dep})
    message(FATAL_ERROR "the browser build is configured by tools/web.sh (VX_WEB_${dep} is not set)")
  endif()
endforeach()

function(vx_web_target name)
  cmake_parse_arguments(ARG "" "" "INCLUDES;LIBS;OPTIONS;DEFINES" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${ARG_INCLUDES}" INTERFACE_LINK_LIBRARIES "${ARG_LIBS}"
    INTERFACE_LINK_OPTIONS "${ARG_OPTIONS}" INTERFACE_COMPILE_DEFINITIONS "${ARG_DEFINES}")
endfunction()

# Header-only: GLM, nlohmann-json, stb, spdlog with fmt (both header-only here).
vx_web_target(glm::glm INCLUDES ${VX_WEB_HEADERS}/include)
vx_web_target(nlohmann_json::nlohmann_json INCLUDES ${VX_WEB_HEADERS}/include)
add_library(vx_web_stb STATIC ${CMAKE_SOURCE_DIR}/tools/web/stb.c)
target_include_directories(vx_web_stb SYSTEM PRIVATE ${VX_WEB_HEADERS}/include)
vx_web_target(PkgConfig::stb INCLUDES ${VX_WEB_HEADERS}/include/stb LIBS vx_web_stb)
vx_web_target(spdlog::spdlog INCLUDES ${VX_WEB_HEADERS}/include DEFINES FMT_HEADER_ONLY=1)
vx_web_target(SDL2::SDL2 INCLUDES ${VX_WEB_SDL2}/include ${VX_WEB_SDL2}/include/SDL2
  LIBS ${VX_WEB_SDL2}/lib/libSDL2.a)
# SDL_ttf shapes its text with HarfBuzz, as the desktop's does, so that lines measure and break the same.
vx_web_target(SDL2_ttf::SDL2_ttf INCLUDES ${VX_WEB_SDL2_TTF}/include ${VX_WEB_SDL2_TTF}/include/SDL2
  LIBS ${VX_WEB_SDL2_TTF}/lib/libSDL2_ttf.a ${VX_WEB_HARFBUZZ}/lib/libharfbuzz.a ${VX_WEB_FREETYPE}/lib/libfreetype.a)
vx_web_target(PkgConfig::bullet INCLUDES ${VX_WEB_BULLET}/include/bullet
  LIBS ${VX_WEB_BULLET}/lib/libBulletDynamics.a ${VX_WEB_BULLET}/lib/libBulletCollision.a
       ${VX_WEB_BULLET}/lib/libLinearMath.a)
vx_web_target(PkgConfig::sndfile INCLUDES ${VX_WEB_SNDFILE}/include LIBS ${VX_WEB_SNDFILE}/lib/libsndfile.a)
vx_web_target(SQLite::SQLite3 INCLUDES ${VX_WEB_SQLITE}/include LIBS ${VX_WEB_SQLITE}/lib/libsqlite3.a)
# Emscripten's own: GLES 3 on WebGL 2, OpenAL on Web Audio.
vx_web_target(PkgConfig::glesv2 OPTIONS -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sFULL_ES3=1)
vx_web_target(PkgConfig::egl)
vx_web_target(OpenAL::OpenAL OPTIONS -lopenal)
vx_web_target(Threads::Threads)
vx_web_target(CURL::libcurl OPTIONS -sFETCH=1)
vx_web_target(PkgConfig::libnotify)

# Exceptions are part of the game's error handling (the data files' parser reports through them).
# Coroutines hand over with tail calls. Emscripten's libc++ names its coroutine support experimental (see
# tools/web/include/coroutine), which the compiler says once per coroutine.
add_compile_options(-fexceptions -mtail-call -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)
# The standard library's missing pieces (tools/web/include), ahead of the system's headers.
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/tools/web/include)
