# Decrypts and uncompresses PDF with qpdf and looks for the page's text and
# the document's title.
execute_process(COMMAND ${QPDF} --check ${PDF} RESULT_VARIABLE checked OUTPUT_VARIABLE report
                ERROR_VARIABLE report)
if(NOT checked EQUAL 0)
  message(FATAL_ERROR "qpdf --check failed:\n${report}")
endif()
if(NOT report MATCHES "R = 3" OR NOT report MATCHES "No syntax or stream encoding errors")
  message(FATAL_ERROR "qpdf did not see a sound revision 3 file:\n${report}")
endif()
execute_process(COMMAND ${QPDF} --decrypt --stream-data=uncompress ${PDF} plain.pdf
                RESULT_VARIABLE decrypted ERROR_VARIABLE problems)
if(NOT decrypted EQUAL 0)
  message(FATAL_ERROR "qpdf could not decrypt ${PDF}:\n${problems}")
endif()
file(READ plain.pdf plain)
string(FIND "${plain}" "(Hello, reader) Tj" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the decrypted content stream lacks the page's text")
endif()
string(FIND "${plain}" "/Title (Quarterly report)" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the decrypted document information lacks its title")
endif()
