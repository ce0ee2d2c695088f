# Writes OUT: a C++ string literal holding one SHA-256 of the content of FILES
# (their paths relative to ROOT and their bytes), the key of the cached
# template databases.
set(all "")
foreach(f ${FILES})
  file(SHA256 ${f} h)
  file(RELATIVE_PATH rel ${ROOT} ${f})
  string(APPEND all "${rel} ${h}\n")
endforeach()
string(SHA256 key "${all}")
string(SUBSTRING ${key} 0 20 key)
file(WRITE ${OUT}.tmp "\"${key}\"\n")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.tmp)
