# The two layouts the build installs.
#
# The folder layout, the default install (`cmake --install build --prefix
# FOLDER`), which the update archive packs: the program, its tools, libraries
# and data in one folder, plug-ins in plugins/, and the mark of an installed copy.
#
# The system layout, component "system", installed only when asked for
# (`--component system`; the Debian package packs it): commands in bin/, the
# program's libraries and plug-ins in lib/tav, its data in share/tav, the menu
# entry, icons and AppStream metadata under share/. The program looks for its
# files beside itself first, then in these folders (src/settings/programFiles.h).
set(TAV_SYSTEM_LIBRARY_FOLDER lib/tav)
set(TAV_SYSTEM_DATA_FOLDER share/tav)

# tav_install_targets(PROGRAM|LIBRARY|PLUGIN TARGET...)
function(tav_install_targets kind)
  if(kind STREQUAL "PROGRAM")
    set(folder .)
    set(system bin)
  elseif(kind STREQUAL "LIBRARY")
    set(folder .)
    set(system ${TAV_SYSTEM_LIBRARY_FOLDER})
  elseif(kind STREQUAL "PLUGIN")
    set(folder plugins)
    set(system ${TAV_SYSTEM_LIBRARY_FOLDER}/plugins)
  else()
    message(FATAL_ERROR "tav_install_targets: unknown kind ${kind}")
  endif()
  install(TARGETS ${ARGN} RUNTIME DESTINATION ${folder} LIBRARY DESTINATION ${folder})
  install(TARGETS ${ARGN}
          RUNTIME DESTINATION ${system} COMPONENT system EXCLUDE_FROM_ALL
          LIBRARY DESTINATION ${system} COMPONENT system EXCLUDE_FROM_ALL)
endfunction()

# tav_install_data(FILE...): beside the program, or in share/tav.
function(tav_install_data)
  install(FILES ${ARGN} DESTINATION .)
  install(FILES ${ARGN} DESTINATION ${TAV_SYSTEM_DATA_FOLDER} COMPONENT system EXCLUDE_FROM_ALL)
endfunction()
