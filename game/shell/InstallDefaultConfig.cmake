# cmake -DSRC=<UTF-8 LF file> -DDST=<file> -P InstallDefaultConfig.cmake
# Writes SRC as CR LF text to DST unless DST exists already.
if(EXISTS "${DST}")
  return()
endif()
file(READ "${SRC}" text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
get_filename_component(dir "${DST}" DIRECTORY)
file(MAKE_DIRECTORY "${dir}")
file(WRITE "${DST}" "${text}")
