# The `uninstall` target: removes exactly the files that the last `cmake --install` of this build
# placed, as install_manifest.txt lists them, below the DESTDIR that install ran with. Of the
# folders, it removes only the program's own (named GLINTWAVE_OWN_FOLDER), and only once they are
# empty; shared folders such as bin/ or share/applications/ stay, whatever they hold.
#   cmake -D GLINTWAVE_BINARY_DIR=BUILD -D GLINTWAVE_OWN_FOLDER=NAME -P uninstall.cmake
set(manifest "${GLINTWAVE_BINARY_DIR}/install_manifest.txt")
if(NOT EXISTS "${manifest}")
  message(FATAL_ERROR "Nothing to remove: ${manifest} is written by `cmake --install`")
endif()
set(destdir "")
if(EXISTS "${GLINTWAVE_BINARY_DIR}/install_destdir.txt")
  file(READ "${GLINTWAVE_BINARY_DIR}/install_destdir.txt" destdir)
endif()

file(STRINGS "${manifest}" files)
set(failures "")
set(own_folders "")
foreach(listed IN LISTS files)
  set(file "${destdir}${listed}")
  if(NOT EXISTS "${file}" AND NOT IS_SYMLINK "${file}")
    message(STATUS "Already gone: ${file}")
    continue()
  endif()
  message(STATUS "Removing: ${file}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E rm -f "${file}" RESULT_VARIABLE failed)
  if(failed OR EXISTS "${file}" OR IS_SYMLINK "${file}")
    list(APPEND failures "${file}")
  endif()
  get_filename_component(folder "${file}" DIRECTORY)
  get_filename_component(name "${folder}" NAME)
  if(name STREQUAL GLINTWAVE_OWN_FOLDER)
    list(APPEND own_folders "${folder}")
  endif()
endforeach()

# rmdir removes a folder only when it is empty, so nothing put beside the program is lost.
list(REMOVE_DUPLICATES own_folders)
foreach(folder IN LISTS own_folders)
  execute_process(COMMAND rmdir "${folder}" RESULT_VARIABLE failed ERROR_QUIET)
  if(NOT failed)
    message(STATUS "Removing: ${folder}/")
  endif()
endforeach()

if(failures)
  list(JOIN failures "\n  " failures)
  message(FATAL_ERROR "Could not remove:\n  ${failures}")
endif()
