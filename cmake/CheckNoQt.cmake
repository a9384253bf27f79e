# Fails when a Controller source or header, or one of the host files every host
# shares (the framebuffer and its parts, the timing, the hooks, the remote's keys), includes a Qt header.
file(GLOB_RECURSE files ${ROOT}/core/* ${ROOT}/gfx/* ${ROOT}/models/* ${ROOT}/screens/*)
list(APPEND files ${ROOT}/host/hooks.h ${ROOT}/host/hooks.cpp ${ROOT}/host/panel/timing.h
  ${ROOT}/host/panel/pixelrect.h ${ROOT}/host/remote/remotekeys.h ${ROOT}/host/remote/remotekeys.cpp)
foreach(name framebuffer dirtyregion imagememo lighter)
  list(APPEND files ${ROOT}/host/panel/${name}.h ${ROOT}/host/panel/${name}.cpp)
endforeach()
foreach(f ${files})
  if(f MATCHES "\\.(h|cpp)$")
    file(STRINGS ${f} hits REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](Q[A-Za-z]|Qt)")
    if(hits)
      message(FATAL_ERROR "Qt header in code that must build without Qt: ${f}: ${hits}")
    endif()
  endif()
endforeach()
