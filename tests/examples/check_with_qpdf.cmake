# Checks an encrypted example page with qpdf: the encryption it must report
# (each of EXPECT, a ";"-list of texts, in --show-encryption's output), a clean
# --check, and after decrypting with the empty user password the page's TEXT
# in the content stream and the document's title.
execute_process(COMMAND ${QPDF} --show-encryption ${PDF} RESULT_VARIABLE shown OUTPUT_VARIABLE report
                ERROR_VARIABLE report)
if(NOT shown EQUAL 0)
  message(FATAL_ERROR "qpdf --show-encryption failed:\n${report}")
endif()
foreach(expected IN LISTS EXPECT)
  string(FIND "${report}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "qpdf does not report \"${expected}\":\n${report}")
  endif()
endforeach()
execute_process(COMMAND ${QPDF} --check ${PDF} RESULT_VARIABLE checked OUTPUT_VARIABLE report
                ERROR_VARIABLE report)
if(NOT checked EQUAL 0 OR NOT report MATCHES "No syntax or stream encoding errors")
  message(FATAL_ERROR "qpdf --check failed:\n${report}")
endif()
execute_process(COMMAND ${QPDF} --decrypt --stream-data=uncompress ${PDF} plain.pdf
                RESULT_VARIABLE decrypted ERROR_VARIABLE problems)
if(NOT decrypted EQUAL 0)
  message(FATAL_ERROR "qpdf could not decrypt ${PDF}:\n${problems}")
endif()
file(READ plain.pdf plain)
string(FIND "${plain}" "(${TEXT}) Tj" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the decrypted content stream lacks the page's text")
endif()
string(FIND "${plain}" "/Title (Quarterly report)" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the decrypted document information lacks its title")
endif()
