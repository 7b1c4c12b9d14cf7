# Checks the image page with qpdf: the file is sound, and the image and its
# soft mask decode to the samples the example put in.
execute_process(COMMAND ${QPDF} --check ${PDF} RESULT_VARIABLE checked OUTPUT_VARIABLE report
                ERROR_VARIABLE report)
if(NOT checked EQUAL 0 OR NOT report MATCHES "No syntax or stream encoding errors")
  message(FATAL_ERROR "qpdf --check failed:\n${report}")
endif()

function(expect_stream_data object expected)
  execute_process(COMMAND ${QPDF} --show-object=${object} --filtered-stream-data ${PDF}
                  RESULT_VARIABLE shown OUTPUT_FILE object_${object}.bin ERROR_VARIABLE problems)
  if(NOT shown EQUAL 0)
    message(FATAL_ERROR "qpdf could not decode object ${object}:\n${problems}")
  endif()
  file(READ object_${object}.bin data HEX)
  if(NOT data STREQUAL expected)
    message(FATAL_ERROR "object ${object} decodes to ${data}, not ${expected}")
  endif()
endfunction()

# The colour samples, rows from the top, and the alpha samples of the mask.
expect_stream_data(5 "0000ff000000ff000000ff00")
expect_stream_data(7 "4000ff80")
