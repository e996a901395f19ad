# Checks the direction of every include in the sources below ROOT:
#   - an engine folder includes only itself and lower folders, in the order
#     core < fs < media < devices (with devices/sdl) < ui, 3d < app;
#   - only engine/devices/sdl includes SDL headers;
#   - the game includes neither SDL nor the engine's SDL layer: it reaches
#     the window through the game frame.
# Prints one line per offending include and fails when there is any.
#   cmake -DROOT=<repository> -P scripts/check-layers.cmake

cmake_minimum_required(VERSION 3.25)

if(NOT ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<repository> -P check-layers.cmake")
endif()

set(rank_core 0)
set(rank_fs 1)
set(rank_media 2)
set(rank_devices 3)
set(rank_ui 4)
set(rank_3d 4)
set(rank_app 5)

# Includes that point the wrong way and have an owner moving them:
# "<file> <included header>". Remove a line once its include is gone.
set(allowed)

file(GLOB_RECURSE sources RELATIVE ${ROOT} ${ROOT}/engine/*.h ${ROOT}/engine/*.cpp
     ${ROOT}/game/*.h ${ROOT}/game/*.cpp)
list(SORT sources)

set(faults 0)
foreach(src ${sources})
  file(STRINGS ${ROOT}/${src} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  string(REGEX MATCH "^engine/([a-z0-9]+)/" in_engine ${src})
  set(folder ${CMAKE_MATCH_1})
  set(sdl_allowed OFF)
  if(src MATCHES "^engine/devices/sdl/")
    set(sdl_allowed ON)
  endif()
  foreach(line ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"].*$" "\\1" header "${line}")
    set(fault "")
    if(header MATCHES "^SDL2?/|^SDL[_.]" AND NOT sdl_allowed)
      set(fault "includes SDL header ${header}")
    elseif(in_engine AND header MATCHES "^engine/([a-z0-9]+)/")
      set(target ${CMAKE_MATCH_1})
      if(DEFINED rank_${folder} AND DEFINED rank_${target} AND rank_${target} GREATER rank_${folder})
        set(fault "includes ${header} (engine/${target} is above engine/${folder})")
      elseif(folder STREQUAL "ui" AND target STREQUAL "3d" OR folder STREQUAL "3d" AND target STREQUAL "ui")
        set(fault "includes ${header} (engine/ui and engine/3d stand side by side)")
      endif()
    elseif(src MATCHES "^game/" AND header MATCHES "^engine/devices/sdl/")
      set(fault "includes ${header} (the game reaches the window through engine/app)")
    elseif(src MATCHES "^game/(contest|events)/" AND header MATCHES "^game/shell/")
      set(fault "includes ${header} (contests see the game through the contest host)")
    endif()
    set(pair "${src} ${header}")
    if(fault AND NOT pair IN_LIST allowed)
      message("${src} ${fault}")
      math(EXPR faults "${faults} + 1")
    endif()
  endforeach()
endforeach()

if(faults GREATER 0)
  message(FATAL_ERROR "${faults} include(s) point the wrong way")
endif()
message("include direction: ${ROOT} checked")
