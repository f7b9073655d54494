# Fails naming each file of a form that includes another form's header.
#   cmake -DFORMS_DIR=<forms folder> -P check-includes.cmake

# One row per form: the stem its files start with, and its header.
set(forms "ingreso:ingreso.h" "advertencia:advertencia.h" "haberes:haberes.h" "error:error.h"
  "cotejo:cotejo.h")

file(GLOB sources "${FORMS_DIR}/*.cpp" "${FORMS_DIR}/*.h")
set(failures "")
set(checked 0)
foreach(row IN LISTS forms)
  string(REPLACE ":" ";" cells "${row}")
  list(GET cells 0 stem)
  foreach(file IN LISTS sources)
    get_filename_component(name "${file}" NAME)
    if(NOT name MATCHES "^${stem}[._]")
      continue()
    endif()
    math(EXPR checked "${checked} + 1")
    file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(other IN LISTS forms)
      if(other STREQUAL row)
        continue()
      endif()
      string(REPLACE ":" ";" otherCells "${other}")
      list(GET otherCells 1 header)
      foreach(line IN LISTS includes)
        if(line MATCHES "\"${header}\"")
          list(APPEND failures "${name} includes ${header}")
        endif()
      endforeach()
    endforeach()
  endforeach()
endforeach()

# A folder without the forms' files would pass by checking nothing.
if(checked LESS 8)
  message(FATAL_ERROR "only ${checked} files of the forms found in ${FORMS_DIR}")
endif()
if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "a form includes another form's header:\n  ${text}")
endif()
message(STATUS "${checked} files of the four forms include no other form's header")
