# Fails when a file of the simulation includes an SDL header. LIST names a
# file holding the simulation's files as a CMake list; STAMP is touched on success.
file(READ "${LIST}" files)
set(offenders "")
foreach(file ${files})
  file(STRINGS "${file}" hits REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]SDL")
  if(hits)
    list(APPEND offenders "${file}")
  endif()
endforeach()
if(offenders)
  list(JOIN offenders "\n  " shown)
  message(FATAL_ERROR "The simulation must not include SDL; move these files above it "
                      "(VELMORIA_GAME_FILES in CMakeLists.txt) or split them:\n  ${shown}")
endif()
file(TOUCH "${STAMP}")
