# Writes the marker of the program folder. Its second line names the version of the program's data:
# a hash of the name and content of every file an installation ships, so that a user's copy of the
# installed data knows when the program's data has changed, with no number to keep up by hand.
#   cmake -DDATA=<data folder of the sources> -DROOT=<program folder of the build> -DOUTPUT=<marker>
#         -DTITLE=<first line> -P DataVersion.cmake
file(GLOB_RECURSE authored LIST_DIRECTORIES false RELATIVE "${DATA}" "${DATA}/*")
list(FILTER authored EXCLUDE REGEX "^sources/")
file(GLOB generated LIST_DIRECTORIES false RELATIVE "${ROOT}" "${ROOT}/*.mdb" "${ROOT}/kinvora.html")
file(GLOB_RECURSE motors LIST_DIRECTORIES false RELATIVE "${ROOT}" "${ROOT}/Step Motors/*")
# The user's own motors are not shipped.
list(FILTER motors EXCLUDE REGEX "/Special Motors/")

set(manifest "")
foreach(f ${authored})
  file(SHA256 "${DATA}/${f}" sum)
  list(APPEND manifest "${f} ${sum}")
endforeach()
foreach(f ${generated} ${motors})
  file(SHA256 "${ROOT}/${f}" sum)
  list(APPEND manifest "${f} ${sum}")
endforeach()
list(SORT manifest)
string(SHA256 version "${manifest}")

file(WRITE "${OUTPUT}" "${TITLE}\nversion ${version}\n")
