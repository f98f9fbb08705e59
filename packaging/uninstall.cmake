# The `uninstall` target: removes exactly the files that the last `cmake --install` of this build
# placed, as install_manifest.txt lists them, below the DESTDIR that install ran with. Of the
# folders that hold them, and the folders above those, it removes the program's own (named
# GLINTWAVE_OWN_FOLDER) and those that an install of this build made (install_made_folders.txt),
# and only once they are empty: a folder that existed before, such as a shared bin/ or
# share/applications/, stays, whatever it holds.
#   cmake -D GLINTWAVE_BINARY_DIR=BUILD -D GLINTWAVE_OWN_FOLDER=NAME -P uninstall.cmake
cmake_minimum_required(VERSION 3.25)
set(manifest "${GLINTWAVE_BINARY_DIR}/install_manifest.txt")
if(NOT EXISTS "${manifest}")
  message(FATAL_ERROR "Nothing to remove: ${manifest} is written by `cmake --install`")
endif()
set(destdir "")
if(EXISTS "${GLINTWAVE_BINARY_DIR}/install_destdir.txt")
  file(READ "${GLINTWAVE_BINARY_DIR}/install_destdir.txt" destdir)
endif()

set(made_record "${GLINTWAVE_BINARY_DIR}/install_made_folders.txt")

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

# The folders an install made, from each listed file's folder upwards: the walk stops at the first
# folder that existed before, since all above it did too.
set(made "")
if(EXISTS "${made_record}")
  file(STRINGS "${made_record}" made)
endif()
set(made_here "")
foreach(listed IN LISTS files)
  # Spelled as note_made_folders.cmake spells the folders it notes.
  cmake_path(GET listed PARENT_PATH folder)
  set(folder "${destdir}${folder}")
  cmake_path(NORMAL_PATH folder)
  string(REGEX REPLACE "(.)/+$" "\\1" folder "${folder}")
  while(folder IN_LIST made AND NOT folder IN_LIST made_here)
    list(APPEND made_here "${folder}")
    cmake_path(GET folder PARENT_PATH folder)
  endwhile()
endforeach()

# Deepest first, so that a folder is empty by the time its turn comes. rmdir removes a folder only
# when it is empty, so nothing put beside the program is lost.
set(candidates ${own_folders} ${made_here})
list(REMOVE_DUPLICATES candidates)
list(SORT candidates ORDER DESCENDING)
foreach(folder IN LISTS candidates)
  if(IS_SYMLINK "${folder}" OR NOT IS_DIRECTORY "${folder}")
    continue()
  endif()
  execute_process(COMMAND rmdir "${folder}" RESULT_VARIABLE failed ERROR_QUIET)
  if(NOT failed)
    message(STATUS "Removing: ${folder}/")
  endif()
endforeach()

# What is gone is no longer the build's to remove.
set(still_made "")
foreach(folder IN LISTS made)
  if(IS_DIRECTORY "${folder}")
    list(APPEND still_made "${folder}")
  endif()
endforeach()
if(EXISTS "${made_record}")
  list(JOIN still_made "\n" lines)
  file(WRITE "${made_record}" "${lines}")
endif()

if(failures)
  list(JOIN failures "\n  " failures)
  message(FATAL_ERROR "Could not remove:\n  ${failures}")
endif()
