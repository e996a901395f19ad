# The game: every game/**/*.cpp but the entry file goes into the object
# library game_logic (the unit tests link it), the entry plus game_logic
# make the program Zanderly-Maxo in the game directory.

set(GAME_ENTRY ${CMAKE_CURRENT_SOURCE_DIR}/shell/Main.cpp)
file(GLOB_RECURSE game_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
list(REMOVE_ITEM game_srcs ${GAME_ENTRY})

# The upload protocol (form encoding, answers, the check string) is one small
# library that the game and the score server both link, so that they share
# the check string's constants.
set(UPLOAD_PROTOCOL_SRCS ${CMAKE_CURRENT_SOURCE_DIR}/upload/ScoreCheck.cpp ${CMAKE_CURRENT_SOURCE_DIR}/upload/UploadForm.cpp)
list(REMOVE_ITEM game_srcs ${UPLOAD_PROTOCOL_SRCS})
add_library(upload_protocol STATIC ${UPLOAD_PROTOCOL_SRCS})

add_library(game_logic OBJECT ${game_srcs})
# The score upload talks HTTP through libcurl; the server's HTML answer is
# parsed by gumbo and laid out by litehtml.
pkg_check_modules(GUMBO REQUIRED IMPORTED_TARGET gumbo)
find_path(LITEHTML_INCLUDE_DIR litehtml.h PATH_SUFFIXES litehtml REQUIRED)
find_library(LITEHTML_LIBRARY litehtml REQUIRED)
target_include_directories(game_logic SYSTEM PUBLIC ${LITEHTML_INCLUDE_DIR})
target_link_libraries(game_logic PUBLIC upload_protocol PkgConfig::CURL ${LITEHTML_LIBRARY} PkgConfig::GUMBO)

add_executable(Zanderly-Maxo ${GAME_ENTRY} $<TARGET_OBJECTS:game_logic>)
target_link_libraries(Zanderly-Maxo PRIVATE engine upload_protocol PkgConfig::CURL ${LITEHTML_LIBRARY} PkgConfig::GUMBO)
set_target_properties(Zanderly-Maxo PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${ZANDERLY_GAME_DIR}
  # libengine.so is linked into the game directory beside the program.
  BUILD_RPATH "$ORIGIN"
  INSTALL_RPATH "$ORIGIN")

# libengine.so beside the program, so that the game directory runs on its own.
add_custom_command(TARGET Zanderly-Maxo POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ZANDERLY_GAME_DIR}
  COMMAND ${CMAKE_COMMAND} -E create_symlink $<TARGET_FILE:engine> ${ZANDERLY_GAME_DIR}/$<TARGET_FILE_NAME:engine>
  VERBATIM)

# The default user configuration (key bindings, window mode): written into
# the game directory only when the player has none there yet, so the
# player's own settings are never overwritten by a build.
set(GAME_DEFAULT_CFG ${CMAKE_SOURCE_DIR}/assets/Zanderly.cfg)
if(EXISTS ${GAME_DEFAULT_CFG})
  add_custom_target(game_default_config ALL
    COMMAND ${CMAKE_COMMAND} -DSRC=${GAME_DEFAULT_CFG} -DDST=${ZANDERLY_GAME_DIR}/Zanderly.cfg
            -P ${CMAKE_CURRENT_SOURCE_DIR}/shell/InstallDefaultConfig.cmake
    DEPENDS ${GAME_DEFAULT_CFG}
    VERBATIM)
  add_dependencies(Zanderly-Maxo game_default_config)
endif()
