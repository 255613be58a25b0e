# Writes service.ini from its template with the public key of the patch key
# pair that signs the lists this installation accepts.
#   cmake -DPUBLIC_KEY_FILE=... -DTEMPLATE=... -DOUTPUT=... -P WriteServiceSettings.cmake
file(READ ${PUBLIC_KEY_FILE} PATCH_PUBLIC_KEY)
string(STRIP "${PATCH_PUBLIC_KEY}" PATCH_PUBLIC_KEY)
if(NOT PATCH_PUBLIC_KEY MATCHES "^[0-9a-f]+$")
  message(FATAL_ERROR "${PUBLIC_KEY_FILE} holds no public key")
endif()
configure_file(${TEMPLATE} ${OUTPUT} @ONLY NEWLINE_STYLE CRLF)
