# Checks that the service origin is an origin: http(s), a host, an optional port, and nothing else.
# Plain http is accepted only for loopback hosts (the stand-in service), so a release build can
# never talk to the service in the clear.
function(tarnwick_validate_origin origin)
  set(host_re "([A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?)(\\.[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?)*")
  if(NOT origin MATCHES "^(https?)://(${host_re}|\\[::1\\])(:([0-9]+))?$")
    message(FATAL_ERROR "TARNWICK_SERVICE_ORIGIN '${origin}' is not an origin: expected "
                        "scheme://host[:port] with scheme http or https and no path, query or fragment")
  endif()
  string(REGEX MATCH "^(https?)://([^:/]+|\\[::1\\])(:([0-9]+))?$" _ "${origin}")
  set(scheme "${CMAKE_MATCH_1}")
  set(host "${CMAKE_MATCH_2}")
  set(port "${CMAKE_MATCH_4}")
  if(NOT port STREQUAL "" AND (port GREATER 65535 OR port EQUAL 0))
    message(FATAL_ERROR "TARNWICK_SERVICE_ORIGIN '${origin}': port ${port} is out of range")
  endif()
  if(scheme STREQUAL "http" AND NOT host MATCHES "^(localhost|127\\.0\\.0\\.1|\\[::1\\])$")
    message(FATAL_ERROR "TARNWICK_SERVICE_ORIGIN '${origin}': plain http is allowed only for "
                        "loopback hosts (localhost, 127.0.0.1, [::1]); use https")
  endif()
endfunction()
