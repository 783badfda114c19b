# Sound clips are synthesised at build time by tools/sfxgen.cpp into build/assets/sounds, where Resources finds them
# after the source assets/ folder.
add_executable(sfxgen ${CMAKE_SOURCE_DIR}/tools/sfxgen.cpp)
target_compile_options(sfxgen PRIVATE ${VX_WARNINGS})
target_link_libraries(sfxgen PRIVATE PkgConfig::sndfile)

set(VX_SOUNDS_DIR ${VX_GENERATED_ASSETS}/sounds)
add_custom_command(
  OUTPUT ${VX_SOUNDS_DIR}/.stamp
  COMMAND sfxgen ${VX_SOUNDS_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${VX_SOUNDS_DIR}/.stamp
  DEPENDS sfxgen
  COMMENT "Synthesising sound clips into ${VX_SOUNDS_DIR}"
  VERBATIM)
add_custom_target(sounds ALL DEPENDS ${VX_SOUNDS_DIR}/.stamp)
add_dependencies(vrellix sounds)
