# Run by CPack once it has installed the package's files in its staging folder, before it packs
# them (CPACK_PRE_BUILD_SCRIPTS): the folders it made there follow the umask of whoever packs, so
# they are opened to all to read, as the folders of every Debian package are, and two people
# packing the same commit make the same package.
file(GLOB_RECURSE folders LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*")
foreach(folder IN LISTS folders)
  if(IS_DIRECTORY "${folder}" AND NOT IS_SYMLINK "${folder}")
    file(CHMOD "${folder}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
      GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endif()
endforeach()
