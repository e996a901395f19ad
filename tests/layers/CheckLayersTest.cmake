# Builds a small source tree with one include per case, runs the check over
# it and compares the lines it reports with the faulty cases.
#   cmake -DCHECK=<check-layers.cmake> -DWORK=<scratch folder> -P CheckLayersTest.cmake

file(REMOVE_RECURSE ${WORK})

# "<file>|<include>|<1 = must be reported>"
set(cases
  "engine/core/Up.cpp|engine/ui/Wnd.h|1"
  "engine/core/Down.cpp|engine/core/Object.h|0"
  "engine/fs/Up.h|engine/media/Font.h|1"
  "engine/media/Up.cpp|engine/devices/RenderDevice.h|1"
  "engine/media/Down.cpp|engine/fs/Script.h|0"
  "engine/devices/Up.cpp|engine/ui/Menu.h|1"
  "engine/devices/sdl/Sdl.cpp|SDL.h|0"
  "engine/devices/sdl/Down.cpp|engine/devices/RenderDevice.h|0"
  "engine/devices/Sdl.cpp|SDL.h|1"
  "engine/ui/Side.cpp|engine/3d/Shader.h|1"
  "engine/ui/Down.cpp|engine/devices/InputDevice.h|0"
  "engine/3d/Up.cpp|engine/app/Game.h|1"
  "engine/app/Down.cpp|engine/devices/sdl/WindowSDL.h|0"
  "game/shell/Sdl.cpp|SDL2/SDL_mouse.h|1"
  "game/shell/Window.cpp|engine/devices/sdl/WindowSDL.h|1"
  "game/shell/Engine.cpp|engine/app/Game.h|0"
  "game/events/track/Up.cpp|game/shell/Kelvadon.h|1"
  "game/contest/Up.h|game/shell/Player.h|1"
  "game/events/stationary/Down.cpp|game/contest/Contest.h|0"
  "game/shell/Down.cpp|game/contest/Contest.h|0"
  "engine/core/Config.cpp|engine/fs/FileSystem.h|1")

set(expected "")
foreach(c ${cases})
  string(REPLACE "|" ";" f "${c}")
  list(GET f 0 src)
  list(GET f 1 header)
  list(GET f 2 bad)
  if(header MATCHES "^SDL")
    file(WRITE ${WORK}/${src} "#include <${header}>\n")
  else()
    file(WRITE ${WORK}/${src} "// x\n  #  include \"${header}\"  // why\n")
  endif()
  if(bad)
    list(APPEND expected ${src})
  endif()
endforeach()

execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${WORK} -P ${CHECK}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0)
  message(FATAL_ERROR "the check passed a tree with faults:\n${err}")
endif()

set(reported "")
string(REPLACE "\n" ";" lines "${err}")
foreach(l ${lines})
  if(l MATCHES "^((engine|game)/[^ ]+) includes ")
    list(APPEND reported ${CMAKE_MATCH_1})
  endif()
endforeach()
list(SORT expected)
list(SORT reported)
if(NOT expected STREQUAL reported)
  message(FATAL_ERROR "expected faults: ${expected}\nreported: ${reported}\n${err}")
endif()
list(LENGTH cases n)
message("all ${n} cases as expected")
