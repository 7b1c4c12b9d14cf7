# Checks the AES page with qpdf: revision 6 with AESv3, opened with the empty
# user password, the page's text in the decrypted content stream and the
# title in the document information.
execute_process(COMMAND ${QPDF} --show-encryption ${PDF} RESULT_VARIABLE shown OUTPUT_VARIABLE report
                ERROR_VARIABLE report)
if(NOT shown EQUAL 0 OR NOT report MATCHES "R = 6" OR NOT report MATCHES "stream encryption method: AESv3")
  message(FATAL_ERROR "qpdf did not see a revision 6 AES-256 file:\n${report}")
endif()
execute_process(COMMAND ${QPDF} --check ${PDF} RESULT_VARIABLE checked OUTPUT_VARIABLE report
                ERROR_VARIABLE report)
if(NOT checked EQUAL 0 OR NOT report MATCHES "No syntax or stream encoding errors")
  message(FATAL_ERROR "qpdf --check failed:\n${report}")
endif()
execute_process(COMMAND ${QPDF} --decrypt --stream-data=uncompress ${PDF} aes_plain.pdf
                RESULT_VARIABLE decrypted ERROR_VARIABLE problems)
if(NOT decrypted EQUAL 0)
  message(FATAL_ERROR "qpdf could not decrypt ${PDF}:\n${problems}")
endif()
file(READ aes_plain.pdf plain)
string(FIND "${plain}" "(Hello, AES reader) Tj" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the decrypted content stream lacks the page's text")
endif()
string(FIND "${plain}" "/Title (Quarterly report)" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the decrypted document information lacks its title")
endif()
