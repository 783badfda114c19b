# The browser build of the program: build-web/vrellix.{js,wasm,data} beside the page of web/. tools/web.sh
# configures it (VX_WEB_DATA: the folder of generated sounds and subset fonts it prepared).

# The assets are served inside the data package, at fixed places of the page's file system.
foreach(lib vx_engine)
  get_target_property(defs ${lib} INTERFACE_COMPILE_DEFINITIONS)
  list(FILTER defs EXCLUDE REGEX "^VX_(SOURCE|GENERATED)_ASSETS=")
  list(APPEND defs VX_SOURCE_ASSETS="/assets" VX_GENERATED_ASSETS="/gen")
  set_target_properties(${lib} PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${defs}" COMPILE_DEFINITIONS "${defs}")
endforeach()

set(VX_WEB_PAGE ${CMAKE_SOURCE_DIR}/web)
target_link_options(vrellix PRIVATE
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728 -sTOTAL_STACK=1048576
  -sENVIRONMENT=web -sFORCE_FILESYSTEM=1 -lidbfs.js
  -sEXPORTED_FUNCTIONS=_main,_vx_summary,_vx_widget,_malloc,_free
  -sEXPORTED_RUNTIME_METHODS=FS,IDBFS,ENV,UTF8ToString,stringToUTF8,lengthBytesUTF8,addRunDependency,removeRunDependency
  "SHELL:--pre-js ${VX_WEB_PAGE}/pre.js" "SHELL:--js-library ${VX_WEB_PAGE}/library.js"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${VX_WEB_DATA}/gen@/gen"
  "SHELL:--preload-file ${VX_WEB_DATA}/fonts/DejaVuSans.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
  "SHELL:--preload-file ${VX_WEB_DATA}/fonts/DejaVuSans-Bold.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
  "SHELL:--preload-file ${VX_WEB_DATA}/fonts/cjk.ttf@/usr/share/fonts/truetype/wqy/wqy-microhei.ttc")
set_target_properties(vrellix PROPERTIES SUFFIX ".js" LINK_DEPENDS "${VX_WEB_PAGE}/pre.js;${VX_WEB_PAGE}/library.js")

# The page, its manifest, service worker and icons, copied beside the program whenever one of them changes.
file(GLOB VX_WEB_FILES CONFIGURE_DEPENDS ${VX_WEB_PAGE}/*.html ${VX_WEB_PAGE}/*.webmanifest ${VX_WEB_PAGE}/sw.js
  ${VX_WEB_PAGE}/page.js ${VX_WEB_PAGE}/*.svg ${VX_WEB_PAGE}/*.css ${VX_WEB_DATA}/icons/*.png)
set(VX_WEB_COPIES)
foreach(f ${VX_WEB_FILES})
  get_filename_component(name ${f} NAME)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${name} COMMAND ${CMAKE_COMMAND} -E copy ${f} ${CMAKE_BINARY_DIR}/${name}
    DEPENDS ${f} VERBATIM)
  list(APPEND VX_WEB_COPIES ${CMAKE_BINARY_DIR}/${name})
endforeach()
add_custom_target(vx_web_page DEPENDS ${VX_WEB_COPIES})
add_dependencies(vrellix vx_web_page)

# Every library of the game parses the same heavy headers; each one parses them once (a precompiled header), which
# keeps the browser build's time on a two-core machine within reach.
foreach(lib vx_engine vx_platform vx_services vx_run vx_track vx_menus vx_scenes vx_app)
  target_precompile_headers(${lib} PRIVATE <spdlog/spdlog.h> <nlohmann/json.hpp> <glm/glm.hpp>
    <glm/gtc/quaternion.hpp> <algorithm> <array> <cmath> <filesystem> <functional> <map> <memory> <optional>
    <string> <string_view> <vector>)
endforeach()
