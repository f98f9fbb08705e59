# The one time that a package of this source tree gives every file, folder and archive member in
# it, so that two packages of the same commit are the same file whenever they are made: the
# environment's SOURCE_DATE_EPOCH when it sets one; in a git checkout, the time of the last
# commit; elsewhere, as in a tarball of the source, the time of the latest entry of the package's
# changelog. CPack includes this file before it packs (CPACK_PROJECT_CONFIG_FILE) and its Debian
# generator then stamps the package with SOURCE_DATE_EPOCH. Run on its own, it prints the time:
#   cmake -D GLINTWAVE_SOURCE_DIR=FOLDER -P source_date_epoch.cmake

# glintwave_time_from(RESULT COMMAND...): what COMMAND prints when it succeeds and prints a number
# of seconds, or empty.
function(glintwave_time_from result)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE failed OUTPUT_VARIABLE time ERROR_QUIET
    OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(failed OR NOT time MATCHES "^[0-9]+$")
    set(time "")
  endif()
  set(${result} "${time}" PARENT_SCOPE)
endfunction()

# glintwave_source_date_epoch(SOURCE_DIR RESULT): that time, in seconds since 1970, or empty when
# none can be found.
function(glintwave_source_date_epoch source_dir result)
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(${result} "$ENV{SOURCE_DATE_EPOCH}" PARENT_SCOPE)
    return()
  endif()
  # The checkout must be the source tree itself, not one that happens to hold it.
  get_filename_component(above "${source_dir}" DIRECTORY)
  glintwave_time_from(time ${CMAKE_COMMAND} -E env GIT_CEILING_DIRECTORIES=${above}
    git -C ${source_dir} log -1 --format=%ct)
  if(time STREQUAL "")
    glintwave_time_from(time dpkg-parsechangelog -l ${source_dir}/packaging/changelog -S Timestamp)
  endif()
  set(${result} "${time}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  glintwave_source_date_epoch("${GLINTWAVE_SOURCE_DIR}" time)
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${time}")
  return()
endif()

glintwave_source_date_epoch("${CPACK_GLINTWAVE_SOURCE_DIR}" time)
if(time STREQUAL "")
  message(WARNING "No commit time and no changelog date: the package carries the current time")
else()
  set(ENV{SOURCE_DATE_EPOCH} ${time})
endif()
