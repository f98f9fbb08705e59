# Run by CPack on each Debian package it has made (CPACK_POST_BUILD_SCRIPTS). The package is an ar
# archive whose members' headers carry the modes that the umask of whoever packed gave the member
# files on the way; Debian's own tools write 0644 there. This writes it into each header, in
# place, so that two people packing the same commit make the same file.
set(header_size 60)
set(mode_offset 40)
set(mode_field "100644  ")
file(WRITE "${CPACK_TEMPORARY_DIRECTORY}/member-mode" "${mode_field}")
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  file(SIZE "${package}" package_size)
  # The archive's signature is 8 bytes; each member's header is followed by its data, padded to
  # an even length.
  set(header 8)
  while(header LESS package_size)
    file(READ "${package}" fields OFFSET ${header} LIMIT ${header_size})
    string(SUBSTRING "${fields}" 48 10 member_size)
    string(STRIP "${member_size}" member_size)
    math(EXPR mode_at "${header} + ${mode_offset}")
    execute_process(
      COMMAND dd "of=${package}" bs=1 seek=${mode_at} conv=notrunc status=none
      INPUT_FILE "${CPACK_TEMPORARY_DIRECTORY}/member-mode"
      COMMAND_ERROR_IS_FATAL ANY)
    math(EXPR header "${header} + ${header_size} + ${member_size} + ${member_size} % 2")
  endwhile()
endforeach()
