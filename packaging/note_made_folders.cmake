# Run by every `cmake --install` of this build before it places a file: notes in
# install_made_folders.txt which of the folders it places files in (GLINTWAVE_INSTALL_FOLDERS,
# below the prefix and the DESTDIR), and of the folders above them, do not exist yet. Those are the
# folders the install makes, and the only ones the `uninstall` target removes besides the
# program's own, once they are empty. Folders that an earlier install of this build made and that
# still exist stay noted, so installing twice in a row leaves them the build's.
set(record "${GLINTWAVE_BINARY_DIR}/install_made_folders.txt")

# A path without a trailing slash and without "." or ".." steps, so that the same folder is always
# spelled the same way.
function(glintwave_plain_path path result)
  cmake_path(NORMAL_PATH path)
  string(REGEX REPLACE "(.)/+$" "\\1" path "${path}")
  set(${result} "${path}" PARENT_SCOPE)
endfunction()

set(made "")
if(EXISTS "${record}")
  file(STRINGS "${record}" earlier)
  foreach(folder IN LISTS earlier)
    if(IS_DIRECTORY "${folder}" AND NOT IS_SYMLINK "${folder}")
      list(APPEND made "${folder}")
    endif()
  endforeach()
endif()

foreach(destination IN LISTS GLINTWAVE_INSTALL_FOLDERS)
  if(NOT IS_ABSOLUTE "${destination}")
    set(destination "${CMAKE_INSTALL_PREFIX}/${destination}")
  endif()
  glintwave_plain_path("$ENV{DESTDIR}${destination}" folder)
  # Up to the first folder that exists: everything below it is the install's to make.
  while(NOT EXISTS "${folder}" AND NOT IS_SYMLINK "${folder}")
    list(APPEND made "${folder}")
    cmake_path(GET folder PARENT_PATH parent)
    if(parent STREQUAL folder)
      break()
    endif()
    set(folder "${parent}")
  endwhile()
endforeach()

list(REMOVE_DUPLICATES made)
list(JOIN made "\n" lines)
file(WRITE "${record}" "${lines}")
