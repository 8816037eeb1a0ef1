# Writes qfx.doc, the documentation file, with the binary itself
# (qfx /O=QFX.DOC /?), so the copy that is installed is the text the
# program shows. Run as: cmake -DQFX=binary -DDIRECTORY=dir -P this-file
# The output file is appended to, and the variable QFX could redirect or
# change the run: start from no file and no variable.
file(REMOVE "${DIRECTORY}/qfx.doc")
unset(ENV{QFX})
execute_process(COMMAND "${QFX}" /O=QFX.DOC /?
  WORKING_DIRECTORY "${DIRECTORY}"
  INPUT_FILE /dev/null
  OUTPUT_QUIET
  RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT EXISTS "${DIRECTORY}/qfx.doc")
  message(FATAL_ERROR "qfx /O=QFX.DOC /? failed (${result})")
endif()
